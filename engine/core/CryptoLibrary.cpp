#include "engine/core/CryptoLibrary.hpp"

#include <openssl/evp.h>

ZB_LAZY_LIBRARY(zb::CryptoLibrary, "libcrypto.so.3")

// The digest calls the developer tools make. Without the library no context is made
// (EVP_MD_CTX_new answers null), which the callers report as MD5 not being available.
ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), EVP_MD_CTX*, EVP_MD_CTX_new, (void), (), nullptr)
ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), const EVP_MD*, EVP_md5, (void), (), nullptr)
ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD* type, ENGINE* impl),
                 (ctx, type, impl), 0)
ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void* d, size_t cnt),
                 (ctx, d, cnt), 0)
ZB_LAZY_FUNCTION(zb::CryptoLibrary::Get(), int, EVP_DigestFinal_ex,
                 (EVP_MD_CTX * ctx, unsigned char* md, unsigned int* s), (ctx, md, s), 0)

ZB_LAZY_VOID_FUNCTION(zb::CryptoLibrary::Get(), EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
