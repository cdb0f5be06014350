#pragma once

#include <QImage>
#include <cstdint>
#include <span>

class TChunkSource;

// Decodes JPEG data into an RGB image; a null image when the data is not a
// JPEG picture of a sensible size.
QImage DecodeJpeg(std::span<const uint8_t> Data);

// The picture of a machine, read from its "_IMAGE" chunk. Fails with
// "machine picture NAME not found" or "machine picture NAME (ORIGIN) cannot
// be decoded".
QImage LoadMachinePicture(const TChunkSource& Store, uint32_t Machine);
