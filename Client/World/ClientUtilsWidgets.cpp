// ClientUtils: layout, animation, texts and colours on widgets, and the object printer.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Client/World/ClientUtils.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Base/Console.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/Runtime/Value.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace Client {

// ---- layout and animation ----

void ClientUtils::ShowChild(plat::Transform* node, int nCount, const plat::Type& type) {
  // Enables the component of the given type on the first nCount children and disables it on the
  // rest. With five children and nCount 2, indexes 0 and 1 are enabled and 2 to 4 disabled.
  if (!node) return;
  for (std::size_t i = 0; i < node->childCount(); ++i) {
    // A child without one is skipped rather than failing the rest.
    auto* b = dynamic_cast<plat::Behaviour*>(node->GetChild(i)->gameObject()->GetComponent(type));
    // Compared as signed numbers, so a negative nCount disables them all; as unsigned, -1 would
    // become a huge count and enable them.
    if (b) b->SetEnabled(static_cast<long long>(i) < nCount);
  }
}

// Does nothing for an object whose transform is not a RectTransform.
void ClientUtils::UIReLayout(plat::GameObject* obj) {
  if (!obj) return;
  if (auto* rt = dynamic_cast<plat::RectTransform*>(&obj->transform()))
    plat::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

void ClientUtils::UIReLayout(plat::Component* widget) {
  if (widget) UIReLayout(widget->gameObject());
}

// Measures the size the fitter would ask for, without reading the rectangle's current size. A null
// fitter or a plain transform gives a default Vector2.
plat::Vector2 ClientUtils::GetPreferredSize(plat::ContentSizeFitter* fitter) {
  auto* rt = fitter ? dynamic_cast<plat::RectTransform*>(fitter->transform()) : nullptr;
  if (!rt) return {};
  // The layout is rebuilt first so that the measurements below reflect the present content.
  plat::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
  // Axis 0 is horizontal and 1 vertical. Modes other than MinSize, including one that leaves the
  // axis unconstrained, are measured by preferred size.
  const auto along = [&](int axis) {
    const auto mode = axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
    return mode == plat::ContentSizeFitter::FitMode::MinSize ? plat::LayoutUtility::GetMinSize(*rt, axis)
                                                             : plat::LayoutUtility::GetPreferredSize(*rt, axis);
  };
  return {along(0), along(1)};
}

void ClientUtils::PlayUIAnimation(plat::Animator* animator, const std::string& stateName) {
  if (animator) animator->Play(stateName);
}

// The first clip with the name decides. A result of 0 covers a missing animator, controller or
// clip.
float ClientUtils::GetAnimationLength(plat::Animator* animator, std::string_view clipName) {
  if (!animator || !animator->hasController()) return 0;
  for (const auto& clip : animator->runtimeAnimatorController()->animationClips())
    if (clip->name() == clipName) return clip->length;
  return 0;
}

float ClientUtils::GetAnimationLength(plat::Animator* animator, int index) {
  // The negative test must come before the cast to size_t below, which would turn -1 into a huge
  // index.
  if (!animator || !animator->hasController() || index < 0) return 0;
  const auto clips = animator->runtimeAnimatorController()->animationClips();
  return static_cast<std::size_t>(index) < clips.size() ? clips[static_cast<std::size_t>(index)]->length : 0;
}

// ---- the object printer ----

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
constexpr int kMaxDepth = 16;  // objects referring to each other stop here

void Write(Writer& w, const plat::Value& v, int depth);

void WriteNumber(Writer& w, double d) {
  if (std::isfinite(d))
    w.Double(d);
  else
    w.Null();  // JSON has no NaN or infinity
}

// Writes the public, readable instance fields as one JSON object. Properties are left out, so no
// property code runs while printing.
void WriteFields(Writer& w, const plat::Value& v, const plat::Type& type, int depth) {
  w.StartObject();
  for (const plat::Member* m : type.AllMembers()) {
    if (m->isProperty || m->isStatic || m->visibility != plat::Visibility::Public || !m->CanRead()) continue;
    w.Key(m->name.c_str(), static_cast<rapidjson::SizeType>(m->name.size()));
    // The key is already written and needs a value after it, so a field that throws when read is
    // completed with null and the remaining fields still appear.
    try {
      Write(w, m->Get(v), depth + 1);
    } catch (const std::exception&) {
      w.Null();
    }
  }
  w.EndObject();
}

void Write(Writer& w, const plat::Value& v, int depth) {
  using K = plat::ValueKind;
  // The top value has depth 0, so depths 0 to 16 are written and anything at 17 becomes null,
  // which ends cycles.
  if (depth > kMaxDepth) {
    w.Null();
    return;
  }
  // The length is passed explicitly, so text with an embedded zero character is not cut short.
  const auto text = [&](const std::string& s) { w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size())); };
  switch (v.Kind()) {
    case K::Null: w.Null(); return;
    case K::Bool: w.Bool(v.ToBool()); return;
    case K::Int32:
    case K::Int64:
    // Enums are written as their number. The bounds span the whole 64-bit range, so no value is
    // narrowed.
    case K::Enum: w.Int64(v.ToInt64(INT64_MIN, INT64_MAX, "Int64")); return;
    case K::Float:
    case K::Double: WriteNumber(w, v.ToDouble("Double")); return;
    case K::String: text(std::string(v.Text())); return;
    case K::Vector2: {
      const auto p = v.As<plat::Vector2>();
      w.StartObject(), w.Key("x"), WriteNumber(w, p.x), w.Key("y"), WriteNumber(w, p.y), w.EndObject();
      return;
    }
    case K::Vector3: {
      const auto p = v.As<plat::Vector3>();
      w.StartObject(), w.Key("x"), WriteNumber(w, p.x), w.Key("y"), WriteNumber(w, p.y), w.Key("z"),
          WriteNumber(w, p.z), w.EndObject();
      return;
    }
    case K::Color: {
      const auto c = v.As<plat::Color>();
      w.StartObject(), w.Key("r"), WriteNumber(w, c.r), w.Key("g"), WriteNumber(w, c.g), w.Key("b"),
          WriteNumber(w, c.b), w.Key("a"), WriteNumber(w, c.a), w.EndObject();
      return;
    }
    case K::Array:
    case K::List:
      w.StartArray();
      for (const plat::Value& item : v.Items()->items) Write(w, item, depth + 1);
      w.EndArray();
      return;
    case K::Map:
      w.StartObject();
      for (const auto& [key, value] : v.Entries()->entries) {
        // JSON keys must be strings, so map keys of other kinds are converted. Keys with the same
        // text appear twice, since the writer does not check for duplicates.
        text(key.ToString());
        Write(w, value, depth + 1);
      }
      w.EndObject();
      return;
    case K::Object:
    case K::SceneObject:
      // Without an instance or a type there are no fields to walk, and the value falls through to
      // its plain text below.
      if (v.ObjectOrBridge() && v.GetType()) {
        WriteFields(w, v, *v.GetType(), depth);
        return;
      }
      break;
    default: break;
  }
  text(v.ToString());
}
}  // namespace

std::string ClientUtils::ToJson(const plat::Value& obj) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  Write(w, obj, 0);
  return std::string(buf.GetString(), buf.GetSize());
}

void ClientUtils::Print(const plat::Value& obj, std::string_view name) {
  if (obj.IsNull()) return;
  plat::Console::Info(std::string(name) + "  " + ToJson(obj));
}

// ---- texts and colours on widgets ----

void ClientUtils::FormatBeyondText(LanguageText* targetText, std::string content) {
  if (!targetText) return;
  plat::RectTransform* rt = targetText->rectTransform();
  // The rectangle's own width: a stretched label's size delta is not its width.
  const float width = rt ? rt->rect().width : 0.0f;
  // Works by trial: the label is given a text, its preferred width is read, and three characters
  // go per round. From 20 characters, the cuts tried are 17, 14, 11 and so on.
  int n = SubStringGetTotalIndex(content);
  targetText->SetText(content);
  float w = targetText->preferredWidth();
  n -= 3;
  // A text that fits skips the loop and keeps its full form. Once a cut has been made, the loop is
  // left through a break that wraps the text in the format.
  while (w > width) {
    if (n <= 0) {
      // Nothing left to cut: a label too narrow for any text shows the empty shortened form.
      content = LanguageUtils::getTextFormat(300250, std::vector<plat::Value>{plat::Value(std::string())});
      break;
    }
    content = SubStringUTF8(content, 1, n);
    targetText->SetText(content);
    w = targetText->preferredWidth();
    n -= 3;
    if (width >= w) {
      // The format may add width of its own. With less than 15 units to spare, three more
      // characters go: a cut of 17 that fits with 10 spare becomes 14.
      if (width - w < 15) content = n > 0 ? SubStringUTF8(content, 1, n) : std::string();
      content = LanguageUtils::getTextFormat(300250, std::vector<plat::Value>{plat::Value(content)});
      break;
    }
  }
  // The texts set in the loop were for measuring; this sets the final one.
  targetText->SetText(content);
}

void ClientUtils::TextSetColor(plat::Text* label, std::string_view rgb) { TextSetColor(label, StringToHtmlColor(rgb)); }

// The colour is a plain field, so the label has to be told to rebuild its vertices after the
// write.
void ClientUtils::TextSetColor(plat::Text* label, plat::Color c) {
  if (!label) return;
  label->color = c;
  label->SetVerticesDirty();
}

void ClientUtils::ImageSetColor(PolygonImage* image, std::string_view rgb) {
  if (!image) return;
  // As with labels, the field write comes first and the vertex rebuild is requested after it.
  image->color = StringToHtmlColor(rgb);
  image->SetVerticesDirty();
}

void ClientUtils::ImageSetColor(plat::SpriteRenderer* renderer, std::string_view rgb) {
  if (renderer) renderer->color = StringToHtmlColor(rgb);
}

}  // namespace Client
