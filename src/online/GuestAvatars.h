#pragma once
// The guest avatars shown for players without a profile picture: 24 small portraits drawn here
// (a head and shoulders on a coloured disc; each index its own colours and hair), registered in
// the sprite library as "guest_avatar_N".
#include <memory>
#include <vector>

namespace eng {
class Sprite;
}

namespace Velmoor::Tambrel::GuestAvatars {

constexpr int kCount = 24;  // indexes 0 to 23; players publish 1 to 22
std::vector<std::shared_ptr<eng::Sprite>> All();
std::shared_ptr<eng::Sprite> Get(int index);

}  // namespace Velmoor::Tambrel::GuestAvatars
