#pragma once
// The effect of the current home theme behind the home screen. Effects are made from their
// templates on first use and kept, so switching back and forth makes each one once.
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "platform/engine/GameObject.h"

namespace Velmoor::Tambrel {

class ParticleController : public eng::Component {
public:
    // The effect shown while no theme names one: notes drifting up.
    static inline const std::string DEFAULT_EFFECT = "Prefabs/Effects/HomeNotes";

    std::vector<eng::Ref<eng::GameObject>> particleMenuHomes;
    eng::Ref<eng::GameObject> currentParticle;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the effect of a theme, by the path of its effect template.
    void ChangeParticle(const std::string& effectMenuHome);
    // The ChangeThemes event; its argument is the theme (or its effect template path as text).
    void OnChangeThemes(const EventParam& param);

    static void RegisterTemplates();
};

}  // namespace Velmoor::Tambrel
