// Scenes as data: a JSON scene file describes nodes (name, tag, layer, active flag,
// transform, children) and their components with field values; references name nodes
// by their path in the scene. Loading builds everything first and keeps nothing when any
// part is wrong; Dump writes a live scene back in the same form. In a file, an entry
// {"include": "part.json"} of "nodes" or "children" stands for the nodes of that file (a
// path relative to the including file), so one scene can be kept in several files.
//
//   { "name": "game",
//     "nodes": [
//       { "name": "Board", "position": [0, 0, 0], "rotation": [0, 45, 0], "scale": [1, 1, 1],
//         "tag": "Untagged", "layer": 0, "active": true,
//         "components": [ { "type": "Plansza", "enabled": true,
//                           "fields": { "speed": 2.5, "pole": "/Board/Pole" } } ],
//         "children": [ { "name": "Pole" } ] } ] }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/scene.h"

namespace engine {

class Node;

class SceneFile {
 public:
  // Reads `path` into `scene`. On failure returns false and sets `error` to one line
  // naming the file, the node path and the field; the scene is left as it was.
  static bool Load(const std::string& path, Scene& scene, std::string& error);
  static bool LoadJson(const nlohmann::json& document, const std::string& fileName, Scene& scene,
                       std::string& error);
  // Builds detached node trees (no life-cycle calls) from a document's "nodes".
  static bool BuildNodes(const nlohmann::json& document, const std::string& fileName,
                         std::vector<std::unique_ptr<Node>>& out, std::string& error);
  static nlohmann::json Dump(const Scene& scene);
  static nlohmann::json DumpNode(const Node& node);
  // A builder for Engine::RegisterScene that reads the file each time the scene loads.
  static SceneBuilder Builder(std::string path);
};

}  // namespace engine
