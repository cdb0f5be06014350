/*
 * Turns a finished build into one JSON object. BuildJson takes the image's size and checksums from
 * the bytes it is given, and the games and memory windows from the builder through two helpers, so
 * Rom and Image must come from the same build.
 */
#include "cli/BuildJson.h"

#include "app/BuildReport.h"
#include "base/Checksums.h"
#include "base/Error.h"
#include "builder/Romloom.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json WindowsJson(const TRomloom& Rom) {
    json Windows = json::array();
    for (const TWindowUse& Window : WindowsAfterBuild(Rom))
        Windows.push_back({{"number", Window.Number},
                           {"start", Window.Start},
                           {"end", Window.End},
                           {"size", Window.Size()},
                           {"used", Window.Used()},
                           {"free", Window.Free()},
                           {"largest_fit", Window.LargestFit()}});
    return Windows;
}

json GamesJson(const TRomloom& Rom) {
    json Games = json::array();
    for (uint32_t i = 0; i < Rom.Input().Games.size(); ++i) {
        const TGameInfo& Game = Rom.Input().Games[i];
        json Entry = {{"index", i}, {"number", Game.Number}};
        // A game without a file name gets no "file" key at all, rather than an empty one.
        if (!Game.FileName.empty())
            Entry["file"] = Game.FileName;
        Entry.update({{"name", Game.Name},
                      {"prg_size", Game.PrgSize},
                      {"chr_size", Game.ChrSize},
                      {"prg_addr", Game.PrgAddr},
                      {"chr_addr", Game.ChrAddr},
                      {"mapper", Game.Mapper},
                      {"mirroring", Game.Mirroring ? "V" : "H"},
                      {"visible", Game.Visible}});
        Games.push_back(Entry);
    }
    return Games;
}

} // namespace

json BuildJson(const TRomloom& Rom, uint32_t Machine, const std::vector<uint8_t>& Image,
               bool Header) {
    // rom_size leaves out the header, but both checksums cover the whole Image, header included.
    // Image must be at least HeaderSize bytes long, or the unsigned subtraction wraps. The CRC is
    // padded with zeros to eight digits.
    return {{"machine", Machine},
            {"rom_size", Image.size() - Rom.HeaderSize()},
            {"header", Header},
            {"rom_space_used", Rom.RomSpaceUsed()},
            {"games", GamesJson(Rom)},
            {"windows", WindowsJson(Rom)},
            {"crc32", Format("%08X", Crc32(Image))},
            {"sha256", HexDigits(Sha256(Image))}};
}
