#pragma once
// OpenSSL's libcrypto (the developer tools' MD5), opened when first called: see LazyLibrary. The
// game itself never calls it, so a player's run never opens it.
#include "engine/core/LazyLibrary.hpp"

namespace zb {

class CryptoLibrary {
public:
    static LazyLibrary& Get();
};

}  // namespace zb
