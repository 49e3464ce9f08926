/*
 * Routes a game file to the walk for its layout.
 */
#include "extract/WalkGameFile.h"

#include "extract/Walks.h"

void WalkGameFile(FileKind kind, const GameFileSource& file, const WalkBuffers& buffers,
                  PictureSink& sink) {
  switch (kind) {
    case KindBK: WalkBkAfs(file, buffers, sink); break;
    // Both share one record layout; kind is passed on to choose the sprite size.
    case KindBU:
    case KindFC: WalkSpriteFile(kind, file, buffers, sink); break;
    case KindPR: WalkPrBin(file, buffers, sink); break;
    case KindTB: WalkTbBin(file, buffers, sink); break;
    case KindUnknown: break;
  }
}
