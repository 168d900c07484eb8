#include "src/devtools/QVMakeMD5.hpp"

#ifdef __EMSCRIPTEN__
#include "src/devtools/Md5.hpp"  // the web build has no libcrypto
#else
#include <openssl/evp.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/platform/SafeFile.hpp"
#include "src/data/ItemRecord.hpp"

namespace {
void SetError(std::string* error, std::string text)
{
    // Callers may pass null when they do not want the reason.
    if (error) *error = std::move(text);
}

#ifdef __EMSCRIPTEN__
// The few calls of libcrypto's digest interface used here, over our own MD5.
using EVP_MD_CTX = Md5;
constexpr int EVP_MAX_MD_SIZE = 16;
EVP_MD_CTX* EVP_MD_CTX_new() { return new Md5; }
void EVP_MD_CTX_free(EVP_MD_CTX* ctx) { delete ctx; }
// The wrapper's init ignores this value, so null is enough; a new Md5 already holds its starting
// state.
const void* EVP_md5() { return nullptr; }
int EVP_DigestInit_ex(EVP_MD_CTX*, const void*, void*) { return 1; }
int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* data, size_t size)
{
    ctx->Update(data, size);
    return 1;
}
int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* out, unsigned int* length)
{
    const auto digest = ctx->Final();
    std::memcpy(out, digest.data(), digest.size());
    *length = unsigned(digest.size());
    return 1;
}
#endif

// Lets unique_ptr release the context on every return path, early failures included.
struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
}  // namespace

std::optional<FileInfoMd5> QVMakeMD5::MakeInfo(const std::string& path, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        SetError(error, path + ": not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, path + ": cannot be opened (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
        SetError(error, "MD5 is not available from the crypto library");
        return std::nullopt;
    }
    // Read in pieces: a manifest may list files far larger than memory should hold at once.
    std::vector<char> buffer(1 << 16);
    int64_t size = 0;
    // The last read usually comes up short and sets the fail bit, but gcount still reports its
    // bytes, so they are digested before the loop ends. A file of 70000 bytes gives 65536, then
    // 4464. An empty file gives 0 and keeps the digest of no data.
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(got)) != 1) {
            SetError(error, "MD5 failed on " + path);
            return std::nullopt;
        }
        size += got;
    }
    // Reaching the end sets only eof and fail; bad means a real read error, so the partial digest
    // is dropped.
    if (in.bad()) {
        SetError(error, path + ": read failed after " + std::to_string(size) + " bytes");
        return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        SetError(error, "MD5 failed on " + path);
        return std::nullopt;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    FileInfoMd5 info;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x3f becomes "3f" and 16 bytes become 32 digits.
        info.md5 += HEX[digest[i] >> 4];
        info.md5 += HEX[digest[i] & 15];
    }
    info.name = std::filesystem::path(path).filename().string();
    info.size = size;
    return info;
}

std::optional<std::string> QVMakeMD5::ToJson(const FileInfoMd5List& fl, std::string* error)
{
    // ordered_json keeps the keys in the order they are set.
    for (const FileInfoMd5& f : fl.m_fileList) {
        if (ItemRecord::IsValidUtf8(f.name)) continue;
        // Named so that the player can find it: what is text as it is, other bytes as \xNN.
        std::string shown;
        for (size_t i = 0; i < f.name.size();) {
            const auto lead = static_cast<unsigned char>(f.name[i]);
            const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            const std::string_view piece = std::string_view(f.name).substr(i, length);
            if (lead >= 0x20 && lead != 0x7F && lead != '\\' && piece.size() == length &&
                ItemRecord::IsValidUtf8(piece)) {
                shown += piece;
                i += length;
                continue;
            }
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(lead));
            shown += hex;
            ++i;
        }
        SetError(error, "the file name \"" + shown + "\" is not UTF-8 text");
        return std::nullopt;
    }
    nlohmann::ordered_json doc;
    doc["count"] = fl.count;
    doc["m_fileList"] = nlohmann::ordered_json::array();
    for (const FileInfoMd5& f : fl.m_fileList) {
        nlohmann::ordered_json entry;
        entry["name"] = f.name;
        entry["md5"] = f.md5;
        entry["size"] = f.size;
        doc["m_fileList"].push_back(std::move(entry));
    }
    try {
        return doc.dump();
    } catch (const nlohmann::json::type_error&) {
        SetError(error, "a file name is not UTF-8 text");
        return std::nullopt;
    }
}

std::string QVMakeMD5::MakeJson(const std::string& oripath, FileInfoMd5List& fl, std::string* error)
{
    fl.count = int32_t(fl.m_fileList.size());
    std::optional<std::string> json = ToJson(fl, error);
    if (!json) return {};
    std::string path = oripath + "/" + FILE_NAME;
    std::string why;
    if (!zb::SafeFile::Replace(path, *json, why)) {
        SetError(error, why);
        return {};
    }
    return path;
}
