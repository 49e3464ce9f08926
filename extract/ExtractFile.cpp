#include "extract/ExtractFile.h"

#include "core/Host.h"
#include "extract/Extractors.h"

const int64_t kindSizeTable[kKindCount] = {0x2E84800, 0x375000, 0x2F4000, 0x8D800, 0x28C800};
const char* const kindPrefixTable[kKindCount] = {"BK_", "BU_", "FC_", "PR_", "TB_"};

FileKind KindOfSize(int64_t size) {
  for (int32_t kind = KindBK; kind < kKindCount; ++kind) {
    if (kindSizeTable[kind] == size) return static_cast<FileKind>(kind);
  }
  return KindUnknown;
}

FileKind ExtractFile() {
  // The whole 64-bit size counts: a file 4 GiB longer than a game file is not that file.
  const int64_t size = HostInputSize();
  const FileKind kind = KindOfSize(size);
  switch (kind) {
    case KindBK: ExtractBkAfs(size); break;
    case KindBU:
    case KindFC: ExtractSpriteFile(kind); break;
    case KindPR: ExtractPrBin(); break;
    case KindTB: ExtractTbBin(); break;
    case KindUnknown: HostInputUnrecognised(size); break;
  }
  return kind;
}

void SkipPicture(FileKind kind, int32_t index, Fault fault) {
  if (fault != Fault::Cancelled) HostPictureSkipped(kindPrefixTable[kind], index, fault);
}
