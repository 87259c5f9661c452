/*
 * Shows one background effect at a time and keeps the hidden ones for reuse. Start picks the first
 * effect, theme events pick later ones, and both go through ChangeParticle. An effect object's
 * name is its template path, which serves as the key for finding it again.
 */
#include "home/ParticleController.h"

#include "platform/render/Sprite.h"
#include "progression/ThemesManager.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel {

void ParticleController::Start() {
    // A theme event can arrive between OnEnable and Start; its effect is then already showing and
    // must not be replaced.
    if (currentParticle) return;
    // The current home theme's effect; the default one while the themes manager has none.
    const std::string& effect = ThemesManager::HasInstance() ? ThemesManager::Instance()->CurrentThemes.effectMenuHome : DEFAULT_EFFECT;
    // An empty path, or one with no registered template, falls back to the default notes.
    ChangeParticle(effect.empty() || !eng::Templates::Has(effect) ? DEFAULT_EFFECT : effect);
}

void ParticleController::OnEnable() {
    EventDispatcher::Instance()->RegisterListener(EventID::ChangeThemes, EventCallback::Of(this, &ParticleController::OnChangeThemes));
}

void ParticleController::OnDisable() {
    // The callback is built anew with the same object and method as in OnEnable, so that the two
    // match. The dispatcher may be gone by now, hence the test.
    if (auto* bus = EventDispatcher::Instance())
        bus->RemoveListener(EventID::ChangeThemes, EventCallback::Of(this, &ParticleController::OnChangeThemes));
}

void ParticleController::OnChangeThemes(const EventParam& param) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
    // argument of some other type is ignored.
    if (const auto* theme = std::any_cast<ThemesDataModel>(&param)) ChangeParticle(theme->effectMenuHome);
    else if (const auto* path = std::any_cast<std::string>(&param)) ChangeParticle(*path);
}

void ParticleController::ChangeParticle(const std::string& effectMenuHome) {
    // Hidden before the search; asking for the effect already shown just turns it back on.
    if (auto* current = currentParticle.Get()) current->SetActive(false);
    currentParticle.Reset();
    for (auto& ref : particleMenuHomes)
        if (auto* effect = ref.Get(); effect && effect->name() == effectMenuHome) {
            effect->SetActive(true);
            currentParticle = effect;
            return;
        }
    eng::GameObject* effect = eng::Templates::Instantiate(effectMenuHome, gameObject());
    // With no effect made, the previous one stays hidden and currentParticle stays empty.
    if (!effect) return;
    // The search above compares names with the path, so without this a later switch back would not
    // find the effect and would make another.
    effect->SetName(effectMenuHome);
    effect->SetActive(true);
    particleMenuHomes.push_back(effect);
    currentParticle = effect;
}

void ParticleController::RegisterTemplates() {
    if (eng::Templates::Has(DEFAULT_EFFECT)) return;
    eng::Templates::Register(DEFAULT_EFFECT, [](eng::GameObject* parent) {
        eng::GameObject* root = eng::ui::Node(parent, "HomeNotes");
        eng::RectTransform::Of(root)->Place({0.5f, 0}, {1080, 10});
        // A few sources along the bottom edge, so the notes rise over the whole width.
        const float xs[] = {-420, -150, 130, 400};
        for (int i = 0; i < 4; ++i) {
            eng::GameObject* source = eng::ui::Node(root, "Source" + std::to_string(i));
            eng::RectTransform::Of(source)->SetAnchoredPosition({xs[i], 0});
            auto* notes = source->AddComponent<eng::ParticleEmitter>();
            // Sources 0 and 2 use the single note, 1 and 3 the other sprite.
            notes->sprite = eng::SpriteLibrary::Get(i % 2 ? "icon_notes" : "icon_note");
            notes->rate = 0.35f;
            notes->lifetimeMin = 10;
            notes->lifetimeMax = 16;
            notes->speedMin = 80;
            notes->speedMax = 150;
            notes->direction = 90;
            notes->spread = 24;
            notes->startSize = 64;
            notes->endSize = 36;
            notes->startColor = {1, 1, 1, 0.10f};
            notes->endColor = {1, 1, 1, 0};
            notes->maxParticles = 8;
        }
        return root;
    });
}

}  // namespace Velmoor::Tambrel
