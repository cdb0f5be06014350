// The builder's chunks: firmware loaded into the image, built-in programs read
// whole, and the files they came from counted as inputs.
#include "builder/Romloom.h"

#include "base/Error.h"
#include "platform/Paths.h"

namespace {
// A chunk of another length than the catalog's is a wrong file, which must
// never spill over its neighbours.
void CheckLength(const TBuildMachine& Machine, const std::string& Name,
                 const TChunkLocation& Location, const char* Kind) {
    if (!Location.Problem.empty())
        throw ChunkFailure(Location, Location.Problem);
    uint32_t Expected = Machine.ChunkLength ? Machine.ChunkLength(Name) : 0;
    if (Expected != 0 && Location.Size != Expected)
        Fail("%s %s (%s) is %s long, expected %s", Kind, Name.c_str(), Location.Origin().c_str(),
             ByteCount(Location.Size).c_str(), ByteCount(Expected).c_str());
}
} // namespace

void TRomloom::NoteInputs(const TChunkLocation& Location) const {
    if (!Location.IsBuiltIn())
        FInputFiles.push_back(Location.File);
    FInputFiles.insert(FInputFiles.end(), Location.Manifests.begin(), Location.Manifests.end());
}

namespace {
// ' in "A" or "B"': where a chunk was looked for.
std::string FoldersText(const TChunkSource& Source) {
    std::string Text;
    for (const std::filesystem::path& Folder : Source.Folders())
        Text += (Text.empty() ? " in \"" : " or \"") + Quoted(Utf8FromPath(Folder)) + "\"";
    return Text;
}
} // namespace

void TRomloom::LoadChunk(const std::string& Name, uint32_t Offset) {
    // Where folders were named or hold part of the set, the message names them too.
    auto NotFound = [this](const std::string& Missing, bool InFolders) {
        return TRomloomError(Format("firmware chunk %s not found%s", Missing.c_str(),
                                    InFolders ? FoldersText(ChunkSource()).c_str() : ""),
                             FInput.Machine.Number, TRemedy::ImportFirmware);
    };
    const bool Named = ChunkSource().FoldersNamed();
    auto Location = ChunkSource().Locate(Name);
    if (!Location)
        throw NotFound(Name, Named || !FFirmwareFolderChunk.empty());
    // The open menu stands in for the whole firmware when no chunk of it is
    // found anywhere, never for one missing chunk of an imported set, nor for
    // folders the user named.
    if (Location->IsBuiltIn() && Named)
        throw NotFound(Name, true);
    std::string& First = Location->IsBuiltIn() ? FOpenMenuChunk : FFirmwareFolderChunk;
    if (First.empty())
        First = Name;
    if (!FOpenMenuChunk.empty() && !FFirmwareFolderChunk.empty())
        throw NotFound(FOpenMenuChunk, true);
    CheckLength(FInput.Machine, Name, *Location, "firmware chunk");
    NoteInputs(*Location);
    ReadChunkInto(*Location, At(Offset, Location->Size, "chunk"));
}

std::vector<uint8_t> TRomloom::ReadChunk(const std::string& Name) const {
    auto Location = ChunkSource().Locate(Name);
    if (!Location)
        Fail("data chunk %s not found", Name.c_str());
    CheckLength(FInput.Machine, Name, *Location, "data chunk");
    NoteInputs(*Location);
    return ReadChunkData(*Location);
}

const TChunkSource& TRomloom::ChunkSource() const {
    if (FChunks)
        return *FChunks;
    return FInput.Machine.BuiltIns ? *FInput.Machine.BuiltIns : NoChunks();
}
