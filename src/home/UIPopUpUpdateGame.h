#pragma once
// The two update notices of the home start: a newer game to move to (its link from the remote
// settings) and a newer version of this game (its store page).
#include <string>

#include "core/UIPopUp.h"

namespace Velmoor::Tambrel {

// A notice whose update button opens a link and closes it.
class UIPopUpLinkNotice : public UIPopUp {
public:
    eng::Ref<eng::Button> btnUpdate;
    void Start() override;
    void OnButtonUpdate();

protected:
    virtual std::string Link() const = 0;

private:
    bool hooked_ = false;
};

class UIPopUpUpdateGame : public UIPopUpLinkNotice {
public:
    static void RegisterTemplate();

protected:
    // The new game's link.
    std::string Link() const override;
};

class UIPopupUpdate : public UIPopUpLinkNotice {
public:
    static void RegisterTemplate();

protected:
    // The game's store page.
    std::string Link() const override;
};

}  // namespace Velmoor::Tambrel
