#pragma once
// One frame's drawing as the window renderer would send it to SDL, kept so that a frame equal to
// the one on screen need not be drawn and presented again (a still menu costs nothing). Recording
// reuses its buffers: a warm frame allocates nothing.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

class FrameRecord {
public:
    void Begin(SDL_Color clear, int width, int height);
    // `vertices` are already in SDL's coordinates; `indices` may be empty (consecutive triples).
    void Draw(SDL_Texture* texture, uint64_t textureId, uint32_t textureVersion, const SDL_Vertex* vertices, size_t count,
              const int* indices, size_t indexCount);
    void Clip(const SDL_Rect* rect);

    // Draws the frame on `renderer` (clear, clips, triangles), without presenting it; false when
    // SDL refused a draw.
    bool Replay(SDL_Renderer* renderer) const;
    // Draws the same pixels as `other` would (both recorded against the same textures).
    bool operator==(const FrameRecord& other) const;
    bool Empty() const { return commands_.empty(); }

private:
    struct Command {
        bool clip = false;     // a clip change rather than triangles
        bool hasRect = false;  // the clip's rectangle, none clears it
        SDL_Rect rect{};
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0;
        uint32_t textureVersion = 0;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool operator==(const Command& o) const;
    };
    SDL_Color clear_{};
    int width_ = 0, height_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
};

}  // namespace eng
