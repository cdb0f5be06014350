/*
 * Warns about the firmware a build would use: it finds the folder of the first chunk that is not
 * built in, runs the machine's checks on the chunks and counts the failures. An unknown machine,
 * no such folder or no failure gives an empty warning.
 */
#include "firmware/FirmwareInUse.h"

#include "base/Error.h"
#include "firmware/FirmwareCheck.h"
#include "platform/Paths.h"
#include "machines/Catalog.h"

#include <algorithm>

TFirmwareInUseWarning FirmwareInUseWarning(uint32_t Machine, const TChunkSource& Store) {
    TFirmwareInUseWarning Warning;
    const TMachineInfo* Info = FindMachine(Machine);
    if (!Info)
        return {};
    // Kept until the function returns, so that finding the folder and examining the chunks fall
    // under one hold.
    std::unique_ptr<TChunkReading> Reading = Store.HoldForReading();
    std::filesystem::path& Folder = Warning.Folder;
    for (const TChunkSpec& Chunk : Info->Firmware)
        if (auto Location = Store.Locate(Chunk.Name); Location && !Location->IsBuiltIn()) {
            Folder = Location->File.parent_path();
            break;
        }
    if (Folder.empty())
        return {};
    TDumpReport Report = ExamineChunks(Machine, Store);
    size_t Failed = std::count_if(Report.Checks.begin(), Report.Checks.end(),
                                  [](const TFirmwareCheck& Check) { return !Check.Passed; });
    if (Failed == 0)
        return {};
    Warning.Text = Format("the firmware of %s in use fails %zu of its %zu checks, so flash will "
                          "refuse this image",
                          Info->DisplayName, Failed, Report.Checks.size());
    return Warning;
}
