#include "songs/ScoreConverter.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Log.h"

namespace Velmoor::Tambrel {

const std::vector<std::pair<std::string, float>> TBTrackData::NoteLengths = {
    {"I", 8}, {"JJ", 8}, {"JKL", 7}, {"JK", 6}, {"JL", 5}, {"JM", 4.5f}, {"J", 4}, {"KLM", 3.5f}, {"KL", 3},
    {"KM", 2.5f}, {"K", 2}, {"LM", 1.5f}, {"L", 1}, {"M", 0.5f}, {"N", 0.25f}};
const std::vector<std::pair<std::string, float>> TBTrackData::RestLengths = {
    {"R", 8}, {"UTS", 7}, {"ST", 6}, {"TS", 6}, {"SU", 5}, {"US", 5}, {"SV", 4.5f}, {"S", 4}, {"TUV", 3.5f},
    {"UT", 3}, {"TU", 3}, {"TV", 2.5f}, {"T", 2}, {"UV", 1.5f}, {"U", 1}, {"V", 0.5f}, {"W", 0.25f}};

std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

namespace {
std::vector<std::string> SplitAny(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

std::optional<float> FindLength(const std::vector<std::pair<std::string, float>>& table, const std::string& token) {
    for (const auto& [key, value] : table)
        if (token.find(key) != std::string::npos) return value;
    return std::nullopt;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// ---- TBConvertData ---------------------------------------------------------------------------

void TBConvertData::AddNote(const NotePtr& keyNode, const NotePtr& add) {
    auto& list = dicNotePlay[keyNode.get()];
    if (!list) list = std::make_shared<NoteList>();
    if (add && add->nodeID != NoteIds::Rest) list->push_back(add);
}

void TBConvertData::AddEmptyKey(const NotePtr& keyNode) {
    auto& list = dicNotePlay[keyNode.get()];
    if (!list) list = std::make_shared<NoteList>();
}

NoteListPtr TBConvertData::PlaybackOf(const NotePtr& viewNote) const {
    auto it = dicNotePlay.find(viewNote.get());
    return it == dicNotePlay.end() ? nullptr : it->second;
}

void TBConvertData::AddSubForViewNote(const NotePtr& noteAdd) {
    // View notes are in time order, so the note belongs to the first view note of its time, or else
    // to the last one before it.
    const float t = noteAdd->timeAppear;
    auto first = std::lower_bound(trackView.begin(), trackView.end(), t,
                                  [](const NotePtr& v, float time) { return v->timeAppear < time; });
    if (first != trackView.end() && (*first)->timeAppear == t) {
        AddNote(*first, noteAdd);
        return;
    }
    if (first == trackView.begin()) {
        eng::Log::Error("DDDDD:Super error");
        return;
    }
    AddNote(*std::prev(first), noteAdd);
}

void TBConvertData::AddNoteDuetCache(int location, int index, const NoteListPtr& note) {
    auto& slot = dicDuetNote[location];
    if (!slot) slot = std::make_shared<TBDuetNote>(location);
    if (index == 0) slot->AddNote1(note);
    else slot->AddNote2(note);
}

// ---- TBTrackData -----------------------------------------------------------------------------

void TBTrackData::ConvertToNote(std::vector<std::vector<int>>& slots, const std::string& text, InstrumentType instrument) {
    for (const auto& name : SplitNonEmpty(text, '.')) slots.push_back({ConvertStringToNoteId(instrument, Lower(name))});
}

std::optional<InfoANote> TBTrackData::GetNoteInfo(InstrumentType instrument, const std::string& text, int coffValue) const {
    InfoANote info;
    auto colonParts = SplitNonEmpty(text, ':');
    bool isNote = text.find(':') != std::string::npos && colonParts.size() == 2;
    if (!isNote) {
        auto value = FindLength(RestLengths, text);
        if (!value) return std::nullopt;
        info.ids.push_back({NoteIds::Rest});
        info.height = *value * static_cast<float>(coffValue);
        return info;
    }
    float value = FindLength(NoteLengths, text).value_or(0.0f);
    const std::string& n = colonParts[0];
    if (n.find('^') != std::string::npos || n.find('&') != std::string::npos) {
        auto pieces = SplitAny(n, "^&");
        int repeats = static_cast<int>(value + 1);
        for (int r = 0; r < repeats; ++r)
            for (const auto& p : pieces) ConvertToNote(info.ids, p, instrument);
        info.ids.push_back({NoteIds::Rest});
        info.isContinuous = true;
    } else if (n.find('@') != std::string::npos) {
        int count = static_cast<int>(value * static_cast<float>(coffValue));
        auto pieces = SplitNonEmpty(n, '@');
        if (static_cast<int>(pieces.size()) < count) {
            for (int i = 0; i < count; ++i) {
                if (i < static_cast<int>(pieces.size())) ConvertToNote(info.ids, pieces[static_cast<size_t>(i)], instrument);
                else info.ids.push_back({NoteIds::Rest});
            }
        } else {
            for (const auto& p : pieces) ConvertToNote(info.ids, p, instrument);
        }
        info.isContinuous = true;
    } else if (n.find('~') != std::string::npos || n.find('%') != std::string::npos) {
        char marker = n.find('~') != std::string::npos ? '~' : '%';
        for (const auto& p : SplitNonEmpty(n, marker)) ConvertToNote(info.ids, p, instrument);
        info.ids.push_back({NoteIds::Rest});
        info.isContinuous = true;
    } else {
        ConvertToNote(info.ids, n, instrument);
    }
    info.height = value * static_cast<float>(coffValue);
    return info;
}

float TBTrackData::AnalyticsOneNote(TBConvertData& data, const std::string& text, InstrumentType instrument, float x,
                                    bool isTrackView, bool isEndLine) {
    const float tpt = data.timePerTiles;
    const float t = x * tpt;
    const int p = static_cast<int>(x);
    float result = x;

    auto chordNote = [&](int id, float duration) {
        auto n = MakeNote(t, id, id >= 3001 ? duration * 2.5f : duration, p, 1.0f);
        data.AddSubForViewNote(n);
    };
    auto subNotes = [&](const InfoANote& info, float duration) {
        const size_t count = info.ids.size();
        for (size_t s = 0; s < count; ++s) {
            if (info.ids[s].empty()) continue;
            // Multiply before dividing: s / S rounds, and 480 * h * s / S must land on whole indices.
            const float fs = static_cast<float>(s);
            const float fcount = static_cast<float>(count);
            auto n = MakeNote(t + (duration * fs) / fcount, info.ids[s][0], duration / fcount,
                              static_cast<int>(static_cast<float>(p) + (480.0f * info.GetHeight() * fs) / fcount), 1.0f);
            data.AddSubForViewNote(n);
        }
    };
    auto makeView = [&](int id, float duration) {
        auto v = MakeNote(t, id, duration, p, 1.0f);
        v->isEndLine = isEndLine;
        data.trackView.push_back(v);
        return v;
    };

    // Sounds one token at t: its first slot as the view note when asked (returns whether it made
    // one), the other slots as chord notes, or all slots spread over its length for an ornament.
    auto emit = [&](const InfoANote& info, bool makeViewNote) {
        const float d = info.GetHeight() * tpt;
        size_t first = 0;
        bool made = false;
        if (makeViewNote && !info.ids.empty() && !info.ids[0].empty()) {
            auto v = makeView(info.ids[0][0], d);
            made = true;
            if (!info.isContinuous) {
                data.AddNote(v, v);
                first = 1;
            }
        }
        if (!info.isContinuous) {
            for (size_t s = first; s < info.ids.size(); ++s)
                for (int id : info.ids[s]) chordNote(id, d);
        } else {
            subNotes(info, d);
        }
        return made;
    };

    auto eqParts = SplitNonEmpty(text, '=');
    bool isGroup = text.find('=') != std::string::npos && eqParts.size() == 2;
    if (!isGroup) {
        if (auto info = GetNoteInfo(instrument, text, coff)) {
            emit(*info, isTrackView);
            if (!info->ids.empty()) result = x + info->GetHeight();
        }
    } else {
        const std::string& prefix = eqParts[0];
        auto members = SplitNonEmpty(eqParts[1], '$');
        if (prefix.find('5') != std::string::npos) {
            if (isTrackView) {
                std::vector<InfoANote> infos;
                for (const auto& m : members)
                    if (auto info = GetNoteInfo(instrument, m, coff); info && !info->ids.empty() && !info->ids[0].empty())
                        infos.push_back(*info);
                NotePtr v0;
                float lastHeight = 0;
                for (size_t l = 0; l < infos.size(); ++l) {
                    const float h = infos[l].GetHeight();
                    const int id = infos[l].ids[0][0];
                    auto play = MakeNote(t, id, (h < 0.51f ? 1.0f : h) * tpt, p, 1.0f);
                    auto v = MakeNote(t, id, std::max(h, 1.0f) * tpt, p, 1.0f);
                    v->nodeID = NoteIds::DuetView;
                    v->duetNode = 1;
                    v->isEndLine = isEndLine;
                    data.trackView.push_back(v);
                    if (l == 0) {
                        v0 = v;
                        data.AddNote(v0, play);
                    } else {
                        play->timeAppear += h * static_cast<float>(l) * 0.5f;
                        data.AddNote(v0, play);
                        data.AddNote(v, v);
                    }
                    data.AddNoteDuetCache(p, static_cast<int>(l), data.PlaybackOf(v));
                    lastHeight = h;
                }
                if (!infos.empty()) result = x + std::max(lastHeight, 1.0f);
            }
        } else if (prefix.find('6') != std::string::npos) {
            bool madeView = false;
            float groupLength = 0;
            for (const auto& m : members) {
                auto info = GetNoteInfo(instrument, m, coff);
                if (!info) continue;
                if (emit(*info, isTrackView && !madeView)) {
                    madeView = true;
                    groupLength = info->GetHeight();
                }
            }
            if (madeView) result = x + groupLength;
        }
        // Any other prefix is a silent group: nothing sounds.
    }
    if (result == x) result = x + 1;
    return result;
}

int TBTrackData::ConvertTrackToNote(TBConvertData& data, int startIndex, int typePI) {
    std::map<int, int> sectionStart;
    int result = startIndex;
    for (size_t k = 0; k < scores.size(); ++k) {
        float x = static_cast<float>(startIndex);
        InstrumentType instrument = k < instruments.size() ? instruments[k] : InstrumentType::Piano;
        auto sections = SplitNonEmpty(scores[k], ';');
        for (size_t j = 0; j < sections.size(); ++j) {
            int key = static_cast<int>(j);
            auto it = sectionStart.find(key);
            if (it == sectionStart.end()) sectionStart[key] = static_cast<int>(std::ceil(x));
            else if (typePI != 3 && typePI != 4) x = static_cast<float>(it->second);
            else x = std::ceil(x);
            auto tokens = SplitNonEmpty(sections[j], ',');
            for (size_t i = 0; i < tokens.size(); ++i)
                x = AnalyticsOneNote(data, tokens[i], instrument, x, k == 0, i == 0 || i + 1 == tokens.size());
            if (k == 0) result = static_cast<int>(std::ceil(x));
        }
    }
    return result;
}

}  // namespace Velmoor::Tambrel
