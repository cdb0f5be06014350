#include "machines/StockDumps.h"

#include "machines/Catalog.h"

std::span<const TStockDump> StockDumps() {
    static const std::vector<TStockDump> Dumps = [] {
        std::vector<TStockDump> Each;
        for (const TMachine& Machine : Machines())
            for (const TStockDumpFile& Dump : Machine.StockDumps)
                Each.push_back({Dump, Machine.Number});
        return Each;
    }();
    return Dumps;
}

std::vector<TStockDump> FindStockDumps(const std::string& Sha1) {
    std::vector<TStockDump> Same;
    for (const TStockDump& Dump : StockDumps())
        if (Sha1 == Dump.Sha1)
            Same.push_back(Dump);
    return Same;
}
