#include "machines/Profiles.h"

#include "base/Error.h"
#include "machines/Catalog.h"
#include "machines/GameRoom.h"
#include "machines/OpenMenu.h"

TProfile FindProfile(uint32_t Machine) {
    return RequireMachine(Machine).Make;
}

TBuildMachine BuildMachine(uint32_t Number) {
    TBuildMachine Facts;
    Facts.Number = Number;
    Facts.ChunkLength = CatalogChunkLength;
    Facts.BuiltIns = &BuiltInChunks();
    const TMachine* Machine = FindMachine(Number);
    if (!Machine)
        return Facts;
    Facts.DisplayName = Machine->DisplayName;
    Facts.MaxGames = Machine->MaxGames;
    Facts.SupportFlags = Machine->SupportFlags;
    Facts.NameChars = std::string(BaseNameChars) + Machine->ExtraChars;
    Facts.DefaultWidth = Machine->DefaultWidth;
    Facts.MinDigits = Machine->MinDigits;
    Facts.RomSize = Machine->RomSize;
    Facts.GameRoom = GameRoom(Number);
    Facts.SharedLineHalf = Machine->SharedLineHalf;
    Facts.TitleBlock = OpenMenuTitleBlock(Number);
    Facts.Profile = Machine->Make;
    return Facts;
}
