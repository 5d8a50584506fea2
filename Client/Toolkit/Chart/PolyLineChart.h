#pragma once
// A line chart drawn as the image's own mesh: two axes crossing at the centre of the rectangle
// with arrow heads, optional ticks and a full or dashed grid, and a polyline through points given
// as fractions of the rectangle. The axis captions are labels of the GUI pass.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TextGenerator.h"

namespace plat {
class Transform;
}

namespace Client {

// The chart's look.
class FunctionalGraphBase : public plat::Object {
  PLAT_TYPE(FunctionalGraphBase, plat::Object, "Client.FunctionalGraphBase")

 public:
  enum class E_MeshType : std::int32_t { None = 0, FullLine = 1, ImaglinaryLine = 2 };
  PLAT_NESTED_ENUM(E_MeshType, "Client.FunctionalGraphBase+E_MeshType", None, FullLine, ImaglinaryLine)

  static void Reflect(plat::TypeBuilder<FunctionalGraphBase>& t);

  bool ShowScale = false;
  bool ShowXYAxisUnit = true;
  std::string XAxisUnit = "XUnit";
  std::string YAxisUnit = "YUnit";
  std::int32_t FontSize = 16;
  plat::Color FontColor = plat::Color::black;
  float ScaleValue = 50;
  float ScaleLenght = 5;
  float XYAxisWidth = 2;
  plat::Color XYAxisColor = plat::Color::grey;
  E_MeshType MeshType = E_MeshType::None;
  float MeshLineWidth = 2;
  plat::Color MeshColor = plat::Color::grey;
  float ImaglinaryLineWidth = 8;
  float SpaceingWidth = 5;
};

// One point of the polyline, with the colour and width of the segment that starts at it.
class FunctionFormula : public plat::Object {
  PLAT_TYPE(FunctionFormula, plat::Object, "Client.FunctionFormula")

 public:
  static void Reflect(plat::TypeBuilder<FunctionFormula>& t);
  FunctionFormula() = default;
  FunctionFormula(plat::Color color, float width) : FormulaColor(color), FormulaWidth(width) {}

  float heightPercent = 0;
  float lengthPercent = 0;
  plat::Color FormulaColor = plat::Color::white;
  float FormulaWidth = 0;
};

// A label the GUI pass draws: zero size, anchored at `point` (GUI coordinates, y down).
struct ChartCaption {
  std::string text;
  plat::Vector2 point;
  std::int32_t fontSize = 0;
  plat::Color color;
  bool bold = true;
  plat::TextAnchor anchor = plat::TextAnchor::MiddleLeft;
};

class PolyLineChart : public plat::Image {
  PLAT_COMPONENT(PolyLineChart, plat::Image, "Client.PolyLineChart")

 public:
  static void Reflect(plat::TypeBuilder<PolyLineChart>& t);
  PolyLineChart() = default;
  PolyLineChart(const PolyLineChart& o);

  // Ticks and grid lines per half-axis at most: a tiny scale on a huge rectangle stays bounded.
  static constexpr int kMaxLinesPerHalfAxis = 4096;

  std::shared_ptr<FunctionalGraphBase> GraphBase = std::make_shared<FunctionalGraphBase>();
  std::vector<std::shared_ptr<FunctionFormula>> Formulas;
  plat::RectTransform* _myRect = nullptr;
  plat::Vector2 _xPoint, _yPoint;

  void Init();
  // A segment of `lineWidth` from start to end; a zero-length or non-finite one has no quad
  // (all four vertices at start).
  static std::array<plat::UIVertex, 4> GetQuad(plat::Vector2 startPos, plat::Vector2 endPos, plat::Color color0,
                                               float lineWidth);
  static std::array<plat::UIVertex, 4> GetQuad(plat::Vector2 first, plat::Vector2 second, plat::Vector2 third,
                                               plat::Vector2 four, plat::Color color0);
  static plat::UIVertex GetUIVertex(plat::Vector2 point, plat::Color color0);
  // Dashes of width 2 along a horizontal or vertical line (lineWidth is not used).
  static void GetImaglinaryLine(plat::VertexHelper& vh, plat::Vector2 first, plat::Vector2 second, plat::Color color0,
                                float imaginaryLenght, float spaceingWidth, float lineWidth);
  // The chart's position: its own local position plus those of its ancestors that have a parent.
  static plat::Vector2 getScreenPosition(const plat::Transform& trans, plat::Vector2 result);
  // A point of the canvas (origin at the screen centre, y up) as a GUI point (y down).
  static plat::Vector2 local2Screen(plat::Vector2 parentPos, plat::Vector2 localPosition);

  // The captions of the last GUI pass (empty when the axes are hidden).
  const std::vector<ChartCaption>& captions() const { return captions_; }

  void OnGUI() override;

 protected:
  void OnPopulateMesh(plat::VertexHelper& vh) override;

 private:
  static void AddSegment(plat::VertexHelper& vh, plat::Vector2 a, plat::Vector2 b, plat::Color c, float width);
  static void AddQuad(plat::VertexHelper& vh, const std::array<plat::UIVertex, 4>& q);

  std::vector<ChartCaption> captions_;
};

}  // namespace Client
