// Writes, at build time, the root certificates that velto trusts in the two
// forms built into it: one PEM blob (ca_bundle.pem), and each root in DER
// (roots/N.der, N its place among the inputs) with a table sorted by the
// OpenSSL hash of its subject (root_table_data.cpp), so that a root is found
// and parsed only when a server's chain names it.
//   velto-root-table FOLDER CERTIFICATE...
// Only the first certificate of each file goes into the table.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output_file.h"

namespace velto::tables {
namespace {

// Far above the size of any certificate file.
constexpr std::uintmax_t max_input_bytes = 1u << 20;

struct Root {
  std::size_t index;  // place among the inputs, the name of its DER file
  std::uint32_t subject_hash;
  std::string der;
};

struct FreeBio {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct FreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

std::optional<Root> read_root(std::size_t index, const std::string& pem) {
  std::unique_ptr<BIO, FreeBio> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return std::nullopt;
  std::unique_ptr<X509, FreeCertificate> certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!certificate) return std::nullopt;
  const int size = i2d_X509(certificate.get(), nullptr);
  if (size <= 0) return std::nullopt;
  std::string der(static_cast<std::size_t>(size), '\0');
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  if (i2d_X509(certificate.get(), &out) != size) return std::nullopt;
  const auto hash = static_cast<std::uint32_t>(X509_subject_name_hash(certificate.get()));
  return Root{index, hash, std::move(der)};
}

std::string der_path(const std::filesystem::path& folder, std::size_t index) {
  return (folder / "roots" / (std::to_string(index) + ".der")).string();
}

// Roots of one subject hash keep the order of the inputs.
std::string table_source(std::vector<Root> roots, const std::filesystem::path& folder) {
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.subject_hash < b.subject_hash; });
  std::string incbins;
  std::string entries;
  std::size_t offset = 0;
  for (const Root& root : roots) {
    incbins.append("        \".incbin \\\"").append(der_path(folder, root.index)).append("\\\"\\n\"\n");
    char entry[64];
    std::snprintf(entry, sizeof entry, "    {0x%08" PRIx32 "u, %zuu, %zuu},\n", root.subject_hash, offset,
                  root.der.size());
    entries.append(entry);
    offset += root.der.size();
  }
  return "// Generated at build time: the root certificates in DER, by subject hash.\n"
         "#include \"platform/embedded_data.h\"\n"
         "#include \"platform/root_table.h\"\n"
         "__asm__(VELTO_READ_ONLY_SECTION\n"
         "        \"velto_roots_begin:\\n\"\n" +
         incbins +
         "        VELTO_PREVIOUS_SECTION);\n"
         "extern \"C\" const unsigned char velto_roots_begin[];\n"
         "namespace velto::platform {\n"
         "namespace {\n"
         "constexpr RootEntry entries[] = {\n" +
         entries +
         "};\n"
         "}\n"
         "std::span<const RootEntry> root_entries() { return entries; }\n"
         "const unsigned char* root_der_data() { return velto_roots_begin; }\n"
         "}\n";
}

int fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "velto-root-table: %s '%s'\n", what, path.c_str());
  return 1;
}

}  // namespace
}  // namespace velto::tables

int main(int argc, char** argv) {
  using namespace velto::tables;
  if (argc < 3) {
    std::fputs("usage: velto-root-table FOLDER CERTIFICATE...\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::string bundle;
  std::vector<Root> roots;
  for (int i = 2; i < argc; ++i) {
    const std::optional<std::string> pem = read_input(argv[i], max_input_bytes);
    if (!pem) return fail("cannot read", argv[i]);
    std::optional<Root> root = read_root(roots.size(), *pem);
    if (!root) return fail("no certificate in", argv[i]);
    roots.push_back(std::move(*root));
    bundle.append(*pem);
    if (!bundle.ends_with('\n')) bundle.push_back('\n');
  }
  std::error_code error;
  std::filesystem::create_directories(folder / "roots", error);
  for (const Root& root : roots) {
    const std::string der = der_path(folder, root.index);
    if (!write_if_changed(der, root.der)) return fail("cannot write", der);
  }
  const std::string table = (folder / "root_table_data.cpp").string();
  if (!write_if_changed(table, table_source(std::move(roots), folder))) return fail("cannot write", table);
  const std::string pem = (folder / "ca_bundle.pem").string();
  if (!write_if_changed(pem, bundle)) return fail("cannot write", pem);
  return 0;
}
