// The scene document's thumbnail source in the registry context: the renderer registers the function that gives the
// last rendered viewport as Base64 PNG text, or "" (writing "Quorvel: No viewport to capture from\n" itself when
// the window has no viewport). With no source registered the document writes that warning for it.
#pragma once

#include <string>

struct QvDocumentThumbnail {
    std::string (*capture)(){nullptr};
};
