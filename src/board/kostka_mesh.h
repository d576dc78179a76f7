// The letter cube's mesh: a cube with an edge of 0.1 in the node's units (the content's
// scale of 10 times the board unit makes it one board unit wide), every face showing the
// whole letter picture.
#pragma once

#include <memory>

#include "platform/render/mesh.h"

// The left face (-x) is turned so that its letter reads upright from above after the cube
// rolls a quarter turn about z (-90 degrees), as every cube of a spelled word does: the
// roll brings that face to the top.
std::shared_ptr<engine::Mesh> CreateKostkaMesh();
