// shdr_writer.cpp -- the "SHDR" chunk writer.
#include "tools/datafile/shdr_writer.h"

namespace datafile {

// Writes one record per named shader and leaves the slot of an unnamed one empty. The version
// decides how far a record extends.
void WriteShaderChunk(DataFileWriter& out, const std::vector<ShaderRecord>& shaders) {
  out.ResourceChunk("SHDR", static_cast<uint32_t>(shaders.size()), [&](DataFileWriter& w, uint32_t i) {
    const ShaderRecord& s = shaders[i];
    if (s.name.empty()) return;
    w.String(s.name);
    // The top bit announces the extended part: type 1 becomes 0x80000001 when the version is 0 or
    // more.
    w.U32(s.version >= 0 ? (s.type | 0x80000000u) : s.type);
    // Four source pairs; only the second (GLSL) is written.
    w.U32(0);
    w.U32(0);
    w.String(s.vertex);
    w.String(s.fragment);
    for (int k = 0; k < 4; ++k) w.U32(0);
    w.U32(static_cast<uint32_t>(s.attributes.size()));
    for (const std::string& a : s.attributes) w.String(a);
    if (s.version < 0) return;
    w.S32(s.version);
    if (s.version >= 1)
      for (int k = 0; k < 8; ++k) w.U32(0);
    // The blocks add up, so version 2 writes twelve zero words after its version number.
    if (s.version >= 2)
      for (int k = 0; k < 4; ++k) w.U32(0);
  });
}

}  // namespace datafile
