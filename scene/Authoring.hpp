#pragma once
// The building blocks the scene's builders author with: named objects under a parent on its
// layer, sprites and labels on them, button bindings and the palette's colours. The play screen
// and the panels add their own pieces on top (scene/play/PlayBuild.hpp, scene/panels/PanelBuild.hpp).
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"

namespace authoring {

// A new object under parent (on the parent's layer) at a local position.
zb::GameObject* Node(const std::string& name, zb::GameObject* parent, zb::Vector2 at = {});
zb::Sprite* AddSprite(zb::GameObject* on, const std::string& sprite, int w, int h, int depth,
                      zb::Color color = zb::Color::White(), bool sliced = false);
zb::Label* LabelNode(const std::string& name, zb::GameObject* parent, zb::Vector2 at, std::string text, int fontSize,
                     int depth, zb::Color color = zb::Color::White());

// Adds a named operation of target to the button's click, press or release list (the object gets
// a button when it has none; nothing is bound when target is null).
void BindClick(zb::GameObject* button, zb::Component* target, const std::string& operation);
void BindPress(zb::GameObject* button, zb::Component* target, const std::string& operation);
void BindRelease(zb::GameObject* button, zb::Component* target, const std::string& operation);

// A colour from 0-255 channels.
zb::Color Rgb(int r, int g, int b, int a = 255);

}  // namespace authoring
