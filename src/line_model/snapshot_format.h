#pragma once
// The two fixed numbers of the snapshot's format.
#include <cstddef>
#include <cstdint>

namespace vorn {

constexpr size_t kSnapshotHeaderSize = 26;     // bytes of the snapshot header `Zagolovok_Sohr`
constexpr int32_t kSnapshotFormatWord = 2103;  // `Versiya_Formata`

}  // namespace vorn
