#pragma once
// Stand-in for the song-file loader until the song subsystem builds it: start-up only needs it
// to exist and be initialised once.
#include "core/EventDispatcher.h"
#include "core/SingletonMono.h"
#include "songs/SongUploadDataModel.h"

namespace Velmoor::Tambrel {

class SongUploader : public SingletonMono<SongUploader> {
public:
    void Initialize() { isInitialized_ = true; }
    bool IsInitialized() const { return isInitialized_; }

    // The uploaded song being played.
    SongUploadDataModel currentSong;

    // Progress of the running download in percent.
    int downloadProcess = 0;
    // The loading actions of a music song and of a downloaded MIDI song. The stand-in fetches
    // nothing: it reports the song loaded at once.
    void LoadSongStreaming() { EventDispatcher::Instance()->PostEvent(EventID::LoadSongSucess); }
    void LoadSongMidi() { EventDispatcher::Instance()->PostEvent(EventID::LoadSongSucess); }

private:
    bool isInitialized_ = false;
};

}  // namespace Velmoor::Tambrel
