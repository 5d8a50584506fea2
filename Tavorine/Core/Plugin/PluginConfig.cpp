/*
 * Turns the text of a plug-in configuration into live plug-ins and modules. Register parses it
 * with pugixml, lets ApplicationElement choose one child of the root, then walks that element's
 * children once, creating each class by name and registering it before it looks at the next.
 * Element and Required check a node only when the walk reaches it, so entries above a fault have
 * already taken effect.
 */
#include "Tavorine/Core/Plugin/PluginConfig.h"

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/ClassFactory.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Plugin/Plugin.h"

namespace Tavorine {

namespace {

const char* KindOf(const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_comment: return "a comment";
    case pugi::node_pcdata: return "text";
    case pugi::node_cdata: return "a CDATA section";
    case pugi::node_pi: return "a processing instruction";
    default: return "a non-element node";
  }
}

// A child that is looked at must be an element.
const pugi::xml_node& Element(const pugi::xml_node& n, const pugi::xml_node& parent) {
  if (n.type() != pugi::node_element)
    throw PluginConfigError(std::string(PluginConfig::kFileName) + ": " + KindOf(n) + " among the children of <" +
                            parent.name() + "> (only elements may stand there)");
  return n;
}

// An absent attribute and an empty one are refused alike. The value is copied into a string, so it
// does not depend on the parsed document.
std::string Required(const pugi::xml_node& e, const char* attr) {
  const pugi::xml_attribute a = e.attribute(attr);
  if (!a || !*a.value())
    throw PluginConfigError(std::string(PluginConfig::kFileName) + ": <" + e.name() + "> without a \"" + attr +
                            "\" attribute");
  return a.value();
}

// Children are checked one by one up to the match: with App="Game", a comment before <Game> is
// refused, while one after it is not looked at. When no child has that name, the choice falls back
// to the first child.
pugi::xml_node ApplicationElement(const pugi::xml_node& root) {
  const pugi::xml_attribute app = root.attribute("App");
  plat::Console::Info(std::string("App:") + app.value());
  if (app) {
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
      if (std::string_view(Element(c, root).name()) == app.value()) return c;
  }
  const pugi::xml_node first = root.first_child();
  if (!first) throw PluginConfigError(std::string(PluginConfig::kFileName) + ": <" + root.name() + "> is empty");
  return Element(first, root);
}

}  // namespace

void PluginConfig::Register(std::string_view document, IPluginManager& manager,
                            const std::function<float()>& secondsSinceStart) {
  // The limit itself is allowed: 1,048,576 bytes are parsed, 1,048,577 are refused.
  if (document.size() > kMaxBytes)
    throw PluginConfigError(std::string(kFileName) + ": " + std::to_string(document.size()) +
                            " bytes, larger than the " + std::to_string(kMaxBytes) + " a configuration may have");
  pugi::xml_document doc;
  // Comments are kept so that one among the children is seen (and refused); blank text is not.
  const pugi::xml_parse_result parsed = doc.load_buffer(document.data(), document.size(),
                                                        pugi::parse_default | pugi::parse_comments,
                                                        pugi::encoding_utf8);
  if (!parsed)
    throw PluginConfigError(std::string(kFileName) + ": " + parsed.description() + " at offset " +
                            std::to_string(parsed.offset));
  // This skips nodes beside the root, so a comment above the root element is accepted although one
  // among its children is not.
  const pugi::xml_node root = doc.document_element();
  if (!root) throw PluginConfigError(std::string(kFileName) + ": no root element");
  const pugi::xml_node appElement = ApplicationElement(root);

  auto dynamic = std::make_shared<Plugin>(std::string(kDynamicPlugin));
  manager.Registered(dynamic);

  for (pugi::xml_node c = appElement.first_child(); c; c = c.next_sibling()) {
    const std::string_view kind = Element(c, appElement).name();
    if (kind == "Module") {
      const std::string name = Required(c, "Name");
      const std::string cls = Required(c, "Class");
      // Calling an empty std::function would throw, so a missing clock is printed as 0.
      plat::Console::Info("module:" + cls + " " + FormatFloatRoundTrip(secondsSinceStart ? secondsSinceStart() : 0.0f));
      std::shared_ptr<IModule> module = plat::ClassFactory::Create<IModule>(c.attribute("Assembly").value(), cls);
      dynamic->AddModule(name, std::move(module));
    } else if (kind == "Plugin") {
      const std::string cls = Required(c, "Class");
      plat::Console::Info("plugin:" + cls);
      // Registering with PluginManager installs the plug-in at once, so its OnAddModule already
      // finds the modules of the entries above it.
      manager.Registered(plat::ClassFactory::Create<IPlugin>(c.attribute("Assembly").value(), cls));
    }
  }
}

}  // namespace Tavorine
