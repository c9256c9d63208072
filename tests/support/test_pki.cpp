/*
 * Makes a small certificate hierarchy by running the openssl command, with all files kept in one
 * folder. The authority comes first, because its certificate and key sign the two server
 * certificates; the self-signed one needs neither. Every step goes through one helper that throws
 * on failure, so a returned TestPki has all its files written.
 */
#include "support/test_pki.h"

#include <stdexcept>

#include "support/run_velto.h"

namespace velto::test {

namespace {

// The first argument is the openssl subcommand and names the failed step in the error, so the list
// must not be empty.
void openssl(const std::vector<std::string>& arguments) {
  RunResult r = run_program("/usr/bin/openssl", arguments);
  if (r.status != 0) throw std::runtime_error("openssl " + arguments.front() + " failed: " + r.err);
}

// A new P-256 key and a certificate request for `subject`.
void request(const std::filesystem::path& key, const std::filesystem::path& csr, const std::string& subject) {
  // -nodes leaves the key unencrypted, so that nothing asks for a passphrase.
  openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
           key.string(), "-out", csr.string(), "-subj", subject});
}

// `name` is both the common name and the stem of the four files, so two certificates in one folder
// need different names.
CertificateFiles signed_by_authority(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& alt_names, const std::filesystem::path& ca_cert,
                                     const std::filesystem::path& ca_key) {
  CertificateFiles files{folder / (name + ".pem"), folder / (name + ".key")};
  auto csr = folder / (name + ".csr");
  auto extensions = folder / (name + ".ext");
  request(files.private_key, csr, "/CN=" + name);
  // The extensions are given at signing, as the request itself carries none; clients match the
  // host against subjectAltName.
  write_file(extensions, "basicConstraints=critical,CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n"
                         "subjectAltName=" + alt_names + "\n");
  // -CAcreateserial makes the authority's serial number file when there is none yet.
  openssl({"x509", "-req", "-in", csr.string(), "-CA", ca_cert.string(), "-CAkey", ca_key.string(),
           "-CAcreateserial", "-days", "2", "-sha256", "-extfile", extensions.string(), "-out",
           files.certificate.string()});
  return files;
}

}  // namespace

TestPki make_test_pki(const std::filesystem::path& folder) {
  TestPki pki;
  pki.authority_certificate = folder / "authority.pem";
  auto authority_key = folder / "authority.key";
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
           authority_key.string(), "-out", pki.authority_certificate.string(), "-subj", "/CN=velto test root",
           "-days", "2", "-sha256", "-addext", "basicConstraints=critical,CA:TRUE",
           "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  pki.authority_pem = read_file(pki.authority_certificate);
  pki.local_server = signed_by_authority(folder, "local", "IP:127.0.0.1,DNS:localhost",
                                         pki.authority_certificate, authority_key);
  pki.other_name = signed_by_authority(folder, "other", "DNS:other.test", pki.authority_certificate,
                                       authority_key);
  // The address does match here, so what a client can object to is the missing trust in its
  // issuer.
  pki.self_signed = {folder / "self.pem", folder / "self.key"};
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
           pki.self_signed.private_key.string(), "-out", pki.self_signed.certificate.string(), "-subj",
           "/CN=127.0.0.1", "-days", "2", "-sha256", "-addext", "subjectAltName=IP:127.0.0.1"});
  return pki;
}

}  // namespace velto::test
