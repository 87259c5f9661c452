#pragma once
// The first-run consent panel: the player accepts or rejects ad personalisation. The start-up
// waits for the answer where the region asks for one.
#include <string>

#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class UIPopupGameTerm : public eng::Component {
public:
    // The template the start-up creates the panel from.
    static inline const std::string TEMPLATE = "UI_Popup_GameTerm";
    // Addresses of the two pages the panel links to (settings).
    static inline std::string URL_PRIVACY_POLICY = "https://velmoor.example.org/privacy";
    static inline std::string URL_TERMS_OF_SERVICE = "https://velmoor.example.org/terms";

    // Set once the player has answered, for the rest of the process.
    static inline bool IsAnswer = false;

    void OnButtonPolicy();
    void OnButtonTerms();
    void OnButtonAccept() { Answer(true); }
    void OnButtonReject() { Answer(false); }

    // Registers the panel's template (idempotent).
    static void RegisterTemplate();

private:
    void Answer(bool accepted);
};

}  // namespace Velmoor::Tambrel
