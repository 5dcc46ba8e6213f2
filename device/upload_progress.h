// Progress of a copy or move of the instrument's memory: the bytes received so far against the
// expected total (kUploadBytesPerRecord a record). Called on the worker thread after each piece
// read, in order, and once more with the total when the upload is complete (an upload that
// is requested again over TCP after an incomplete reply starts again from 0); it must only
// note the figures (never block, never call back into DeviceLink).
#pragma once

#include <cstddef>
#include <functional>

namespace orvane {

using UploadProgress = std::function<void(size_t received, size_t expected)>;

}  // namespace orvane
