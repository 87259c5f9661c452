#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

// Writes each lifecycle call into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    std::string Joined() const {
        std::string out;
        for (auto& l : lines) out += (out.empty() ? "" : ",") + l;
        return out;
    }
};

// A fresh engine on a manual clock for each test. The journal outlives the engine so that
// OnDestroy at teardown can still write to it.
struct EngineFixtureBase {
    Journal j;
    eng::Engine engine{std::make_unique<eng::ManualClock>()};
    eng::ManualClock& clock() { return *engine.manualClock(); }
};

class Recorder : public eng::Component {
public:
    Recorder(Journal* j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void Awake() override { j_->Add(tag_ + ".Awake"); }
    void OnEnable() override { j_->Add(tag_ + ".OnEnable"); }
    void Start() override { j_->Add(tag_ + ".Start"); }
    void Update() override { if (logUpdates) j_->Add(tag_ + ".Update"); }
    void LateUpdate() override { if (logUpdates) j_->Add(tag_ + ".LateUpdate"); }
    void OnDisable() override { j_->Add(tag_ + ".OnDisable"); }
    void OnDestroy() override { j_->Add(tag_ + ".OnDestroy"); }
    bool logUpdates = true;

private:
    Journal* j_;
    std::string tag_;
};
