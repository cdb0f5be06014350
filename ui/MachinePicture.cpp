/*
 * Finds a machine's picture chunk, reads it and decodes its JPEG bytes. DecodeJpeg answers each
 * refusal with a null image, and LoadMachinePicture turns that into a failure naming the chunk and
 * its origin. The header is read first, so that the size is checked before memory is taken for the
 * pixels.
 */
#include "ui/MachinePicture.h"

#include "firmware/ChunkStore.h"
#include "base/Error.h"
#include "machines/Catalog.h"

#include <memory>
#include <turbojpeg.h>

namespace {
// A user's chunk file may claim any size; pictures are 200 x 200.
constexpr int MaxPictureSide = 4096;

// unique_ptr does not call this for a null handle, so a failed tjInitDecompress needs no extra
// care.
struct TJpegCloser {
    void operator()(void* Handle) const { tjDestroy(Handle); }
};
} // namespace

QImage DecodeJpeg(std::span<const uint8_t> Data) {
    std::unique_ptr<void, TJpegCloser> Decoder(tjInitDecompress());
    if (!Decoder || Data.empty())
        return {};
    auto* Bytes = const_cast<unsigned char*>(Data.data());
    auto Size = static_cast<unsigned long>(Data.size());
    int Width = 0, Height = 0, Subsampling = 0, ColourSpace = 0;
    if (tjDecompressHeader3(Decoder.get(), Bytes, Size, &Width, &Height, &Subsampling,
                            &ColourSpace) != 0)
        return {};
    if (Width <= 0 || Height <= 0 || Width > MaxPictureSide || Height > MaxPictureSide)
        return {};
    // QImage pads each line to a multiple of four bytes: 201 pixels take 603 bytes but fill 604.
    // The decoder therefore gets bytesPerLine as its pitch.
    QImage Image(Width, Height, QImage::Format_RGB888);
    if (Image.isNull())
        return {};
    // A warning (e.g. a truncated last scan line) still leaves a usable picture.
    if (tjDecompress2(Decoder.get(), Bytes, Size, Image.bits(), Width, int(Image.bytesPerLine()),
                      Height, TJPF_RGB, 0) != 0 &&
        tjGetErrorCode(Decoder.get()) != TJERR_WARNING)
        return {};
    return Image;
}

QImage LoadMachinePicture(const TChunkSource& Store, uint32_t Machine) {
    std::string Name = PictureChunkName(Machine);
    auto Location = Store.Locate(Name);
    if (!Location)
        Fail("machine picture %s not found", Name.c_str());
    QImage Image = DecodeJpeg(TChunkStore::Read(*Location));
    if (Image.isNull())
        Fail("machine picture %s (%s) cannot be decoded", Name.c_str(), Location->Origin().c_str());
    return Image;
}
