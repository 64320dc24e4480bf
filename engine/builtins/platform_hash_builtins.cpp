// platform_hash_builtins.cpp -- Base64 and the MD5 and SHA-1 digests of texts
// (UTF-8 bytes or 16-bit units) and of script files.
#include <cstring>
#include <new>
#include <string>

#include "engine/builtins/platform_builtins.h"
#include "engine/core/error.h"
#include "engine/services/text_digests.h"

namespace {

void TextDigest(RValue& result, RValue* args, DigestKind kind, bool units) {
  const char* text = QXGetString(args, 0);
  if (!text) text = "";
  size_t length = strlen(text);
  if (units) {
    std::vector<uint8_t> bytes;
    try {
      bytes = TextToUtf16LE(text);
    } catch (const std::bad_alloc&) {
      // The units of a long text take twice its bytes.
      const bool md5 = kind == DigestKind::kMd5;
      Error_Show_Action(md5 ? "md5_string_unicode : out of memory" : "sha1_string_unicode : out of memory", false);
      QXCreateString(&result, "");
      return;
    }
    QXCreateString(&result, DigestHex(kind, bytes.data(), bytes.size()).c_str());
  } else {
    QXCreateString(&result, DigestHex(kind, text, length).c_str());
  }
}

void FileDigest(RValue& result, RValue* args, DigestKind kind) {
  std::string hex;
  if (DigestOfFile(kind, QXGetString(args, 0), &hex))
    QXCreateString(&result, hex.c_str());
  else
    QXCreateString(&result, static_cast<const char*>(nullptr));
}

}  // namespace

void F_Kopa_Base64Encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  if (!text) text = "";
  const size_t length = strlen(text);
  if (!Text_Allow(4 * ((uint64_t(length) + 2) / 3), "base64_encode")) {
    QXCreateString(&result, "");
    return;
  }
  QXCreateString(&result, Base64Of(text, length).c_str());
}

void F_Kopa_Base64Decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = QXGetString(args, 0);
  QXCreateString(&result, Base64TextOf(text ? text : "").c_str());
}

void F_Kopa_MD5Utf8(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextDigest(result, args, DigestKind::kMd5, false);
}
void F_Kopa_MD5Unicode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextDigest(result, args, DigestKind::kMd5, true);
}
void F_Kopa_MD5File(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  FileDigest(result, args, DigestKind::kMd5);
}
void F_Kopa_SHA1Utf8(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextDigest(result, args, DigestKind::kSha1, false);
}
void F_Kopa_SHA1Unicode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  TextDigest(result, args, DigestKind::kSha1, true);
}
void F_Kopa_SHA1File(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  FileDigest(result, args, DigestKind::kSha1);
}
