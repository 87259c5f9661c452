#pragma once
// Two calls of the profile into managers whose operations are not built yet: the game reload
// after an account sync and the "unlock a song" achievement. Each becomes its manager's call.
namespace Velmoor::Tambrel::ProfileLinks {

// After an account sync: achievements set up again, the home scene loaded.
void ReloadGame();
// Progress of the "unlock a song" achievement, saved at once.
void LogUnlockSongAchievement();

}  // namespace Velmoor::Tambrel::ProfileLinks
