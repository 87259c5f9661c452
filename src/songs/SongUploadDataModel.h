#pragma once
// One song the player picked from the phone's storage, as the saved list keeps it.
#include <string>
#include <vector>

#include "platform/storage/Json.h"

namespace Velmoor::Tambrel {

struct SongUploadDataModel {
    int versionCode = 0;
    std::string filePath;
    std::string songName;
    std::string author;
    float bpm = 0;
    float frameLength = 0;
    bool operator==(const SongUploadDataModel&) const = default;
};
TAMBREL_JSON_RECORD(SongUploadDataModel, versionCode, filePath, songName, author, bpm, frameLength)

struct SongUploadDataModelList {
    std::vector<SongUploadDataModel> songUploadList;
};
TAMBREL_JSON_RECORD(SongUploadDataModelList, songUploadList)

}  // namespace Velmoor::Tambrel
