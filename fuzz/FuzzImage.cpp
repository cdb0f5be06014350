// Images this program did not just build, as inspect and extract meet them:
// the input picks the machine and changes an image built from synthetic
// firmware (with its header or without), mostly in the menu tables, or is
// the image itself. Reading it either fails with a Romloom message or gives
// games whose data lies inside the image; extracting them writes one file
// per shown game, holding that game's bytes, and a list that names them all.
#include "FuzzFiles.h"

#include "base/Error.h"
#include "app/GameList.h"
#include "machines/Catalog.h"
#include "app/ImageExtract.h"
#include "machines/ImageReader.h"
#include "support/Fixtures.h"

#include <map>

namespace {

namespace fs = std::filesystem;

// Three games of different sizes and mappers the machine takes, named so
// that extraction meets a device name and a repeated name.
const std::vector<uint8_t>& BaseImage(uint32_t Machine) {
    static std::map<uint32_t, std::vector<uint8_t>> Cache;
    auto Found = Cache.find(Machine);
    if (Found != Cache.end())
        return Found->second;
    fs::path Folder = FreshFolder("base");
    TSyntheticFirmware(Machine).WriteTo(Folder / "fw");
    TRomloom Rom = MakeBuilder(Machine, Folder / "fw");
    bool Mapper4 = Machine != 13;
    Rom.AddGame(WriteNesFile(Folder, "a.nes", {.PrgSize = 0x8000, .ChrSize = 0x2000}), "ALPHA");
    Rom.AddGame(WriteNesFile(Folder, "b.nes",
                             {.PrgSize = 0x20000, .ChrSize = 0x20000,
                              .Mapper = uint16_t(Mapper4 ? 4 : 0), .Vertical = false, .Seed = 2}),
                "CON");
    Rom.AddGame(WriteNesFile(Folder, "c.nes", {.PrgSize = 0x4000, .ChrSize = 0x2000, .Seed = 3}),
                "ALPHA");
    return Cache.emplace(Machine, Build(Rom)).first->second;
}

std::vector<uint8_t> ImageOf(TFuzzInput& In, uint32_t Machine) {
    uint8_t Mode = In.Byte();
    if (Mode % 16 == 15)
        return In.Bytes(In.Word()); // the input is the image
    std::vector<uint8_t> Image = BaseImage(Machine);
    if (Mode & 0x10) {
        std::vector<uint8_t> Header = {'N', 'E', 'S', 0x1A};
        Header.resize(16, 0);
        Image.insert(Image.begin(), Header.begin(), Header.end());
    }
    size_t Start = Mode & 0x10 ? 16 : 0, Rom = Image.size() - Start;
    for (int Changes = In.Byte() % 16; Changes > 0; --Changes) {
        uint8_t Where = In.Byte();
        uint64_t At = Where & 0x80 ? In.Long() % Rom : 0x40000 + In.Long() % 0x40000;
        for (uint8_t b : In.Bytes(1 + In.Byte() % 4))
            if (At < Rom)
                Image[Start + At++] = b;
    }
    if (Mode & 0x20)
        Image.resize(Image.size() - 1 - In.Byte());
    return Image;
}

void ReadAndExtract(TFuzzInput& In, uint32_t Machine) {
    std::vector<uint8_t> Image = ImageOf(In, Machine);
    TImageContents Contents;
    try {
        Contents = ReadImage(Machine, Image);
    } catch (const TRomloomError& Error) {
        Require(*Error.what() != '\0', "a refused image says why");
        return;
    }
    std::span<const uint8_t> Rom = RomBytes(Contents, Image);
    Require(Rom.size() == Contents.RomSize, "the image is read without its header");
    size_t Shown = 0;
    for (const TImageGame& Game : Contents.Games) {
        Require(uint64_t{Game.PrgAddr} + Game.PrgSize <= Rom.size() &&
                    uint64_t{Game.ChrAddr} + Game.ChrSize <= Rom.size(),
                "a game's data lies inside the image");
        Shown += Game.Visible;
    }
    fs::path Folder = FreshFolder("out");
    std::vector<TExtractedGame> Extracted;
    try {
        Extracted = ExtractGames(Contents, Image, Folder);
    } catch (const TRomloomError&) {
        return; // a name the file system refuses
    }
    Require(Extracted.size() == Shown, "every shown game is extracted");
    for (const TExtractedGame& Game : Extracted) {
        Require(Game.File.parent_path() == fs::absolute(Folder), "games stay in their folder");
        Require(ReadFuzzFile(Game.File) == GameFile(*Game.Game, Rom), "a file holds its game");
    }
    Require(ReadGameListEntries(Folder / ExtractListName).size() == Shown,
            "the list names every game");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UseFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFuzzInput In(Data, Size);
    auto List = Machines();
    ReadAndExtract(In, List[In.Byte() % List.size()].Number);
    return 0;
}
