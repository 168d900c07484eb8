#include "engine/core/CryptoLibrary.hpp"

#include <openssl/evp.h>

namespace zb {

LazyLibrary& CryptoLibrary::Get()
{
    static LazyLibrary* library = new LazyLibrary("libcrypto.so.3");  // never destroyed
    return *library;
}

}  // namespace zb

// The digest calls the developer tools make. Without the library no context is made
// (EVP_MD_CTX_new answers null), which the callers report as MD5 not being available.
#define ZB_CRYPTO(RETURN, NAME, PARAMS, ARGS, FAILED)                                                                  \
    ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), RETURN, NAME, PARAMS, ARGS, FAILED)
ZB_CRYPTO(EVP_MD_CTX*, EVP_MD_CTX_new, (void), (), nullptr)
ZB_CRYPTO(const EVP_MD*, EVP_md5, (void), (), nullptr)
ZB_CRYPTO(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl), (ctx, type, impl), 0)
ZB_CRYPTO(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt), (ctx, d, cnt), 0)
ZB_CRYPTO(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s), 0)

extern "C" void EVP_MD_CTX_free(EVP_MD_CTX* ctx)
{
    static const auto real = zb::CryptoLibrary::Get().Function<decltype(&EVP_MD_CTX_free)>("EVP_MD_CTX_free");
    if (real) real(ctx);
}
