#pragma once
// Each account's 128 x 128 picture, drawn here from its id: a symmetric pattern of blocks in a
// colour of the id on the game's deep blue-violet, inside a circle. PNG, RGBA.
#include <string>

namespace Velmoor::Tambrel::Server {

std::string DrawAvatarPng(const std::string& uid);

}  // namespace Velmoor::Tambrel::Server
