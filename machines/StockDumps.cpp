/*
 * Holds a constant table of known flash dumps and hands out views of it: the whole table, or the
 * run of rows that share one SHA-1. Both functions return spans into static storage, so no row is
 * copied and a view stays valid while the program runs. The lookup returns one contiguous run,
 * which is why rows with equal digests have to stay next to each other.
 */
#include "machines/StockDumps.h"

#include <algorithm>

namespace {

// Machines 2 and 11 both run MAME's dgun2577 dump; machines 9 and 13 have a
// second set. Machine 1 has no driver. Rows of one SHA-1 stand together.
constexpr TStockDump Dumps[] = {
    {0, "tup240", "mini_arcade240.bin", 8388608, 0xd4b4bf6c,
     "9cf4557e27bc8659079c62abdd22a311e1843047"},
    {2, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8388608, 0x9b95b912,
     "573c938a0f1acca8f3b75900fd0185bfe28d4fa5"},
    {11, "dgun2577", "blackarcade_dump_dreambook-my_arcade.bin", 8388608, 0x9b95b912,
     "573c938a0f1acca8f3b75900fd0185bfe28d4fa5"},
    {3, "sy888b", "sy888b_f25q32.bin", 4194304, 0xa8298c33,
     "7112dd13d5fb5f9f9d496816758defd22773ec6e"},
    {4, "sy889", "sy889_w25q64.bin", 8388608, 0xfcdaa6fc,
     "0493747facf2172b8af22010851668bb18cbb3e4"},
    {5, "mc_tv200", "s29gl064n90.bin", 8388608, 0xae1905d2,
     "11582055713ba937c1ad32c4ada8683eebc1c83c"},
    {6, "mc_cb280", "w25q32.u5", 4194304, 0xc9541bdf, "f0ce46f18658ca5dbed881e5a80460e59820bbd0"},
    {7, "fcpocket", "s29gl01gp.bin", 134217728, 0x8703b18a,
     "07943443294e80ca93f83181c8bdbf950b87c52f"},
    {8, "bittboy", "bittboy_flash_read_s29gl256n-tf-v2.bin", 33554432, 0x24c802d7,
     "c1300ff799b93b9b53060b94d3985db4389c5d3a"},
    {9, "dgun2573", "myarcadegamerportable_s29gl256p10tfi01_0001227e.bin", 33554432, 0x8f8c8da7,
     "76a18458922e39abe1982f05f184babb5e65acf2"},
    {9, "dgun2573a", "myarcadegamerportabledreamgear_s29gl256p10tfi01_0001227e.bin", 33554432,
     0x928c41ad, "c0119a13a47a5b784d0b834d1451973ff0b4a84f"},
    {10, "lxcyber", "lexibook_dump_correct.bin", 8388608, 0x74b71846,
     "e7dcfa7c53cc7d30678763c6e60f7a3250768849"},
    {12, "rd5_240", "red5.bin", 8388608, 0x0e564e73, "c29a927c830ab3876e9b63e2d41bef962c05518f"},
    {13, "hkb502", "red console.bin", 4194304, 0xe4766383,
     "64b0c20592f38928b3a639fa42b468ff09664808"},
    {13, "hkb502a", "hkb-502.bin", 4194304, 0x970f54d2, "b45df00d85a2e29fe9418563927584a048db94b3"},
    {17, "gtct885", "ct-885 g25q64c.bin", 8388608, 0xa5b2b568,
     "79de79364fa731e421627ec68e3bfa9d311aa7fc"},
};

} // namespace

std::span<const TStockDump> StockDumps() {
    return Dumps;
}

// Finds the first row with the digest, then the first later row that differs. The dgun2577 digest
// gives two rows, machines 2 and 11.
std::span<const TStockDump> FindStockDumps(const std::string& Sha1) {
    // The comparison is by character and respects case, so a digest in upper-case letters finds
    // nothing.
    auto Same = [&](const TStockDump& Dump) { return Sha1 == Dump.Sha1; };
    auto First = std::find_if(std::begin(Dumps), std::end(Dumps), Same);
    // Without a match First is already the end of the table, so Last is too and the span is empty.
    auto Last = std::find_if_not(First, std::end(Dumps), Same);
    return {First, Last};
}
