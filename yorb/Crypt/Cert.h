#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// OpenSSL's key type, declared here so that callers need not see OpenSSL.
struct evp_pkey_st;

namespace Yorb::Crypt {

// Result codes of the certificate and signature functions (0 is success).
enum CertResult : int {
  kCertOk = 0,
  kCertNoHolder = 10400,
  kCertImportNotSupported = 10401,
  kCertNotLoaded = 10402,
  kCertParseFailed = 10404,
  kCertNotSupported = 10404,
  kCertStepFailed = 10405,
  kCertSignatureMismatch = 10406,
};

// Base of objects imported from encoded bytes.
class ImportUtil {
 public:
  virtual ~ImportUtil() = default;
  // The base answers kCertImportNotSupported.
  virtual int Import(const std::uint8_t* data, std::size_t size) = 0;
};

// One X.509 certificate imported from DER bytes; its public key checks RSA
// signatures (VerifySignature).
class Cert : public ImportUtil {
 public:
  Cert();
  ~Cert() override;
  Cert(const Cert&) = delete;
  Cert& operator=(const Cert&) = delete;

  // Frees any previous certificate and parses DER bytes: 0, kCertParseFailed
  // (nothing loaded afterwards) or kCertNoHolder.
  int Import(const std::uint8_t* data, std::size_t size) override;
  // kCertNoHolder, kCertNotLoaded or 0.
  int CheckLoaded() const;
  // A new reference to the certificate's public key (release with
  // EVP_PKEY_free), or null.
  evp_pkey_st* GetPublicKey() const;

 private:
  struct Holder;
  std::unique_ptr<Holder> holder_;
};

// Holder of an RSA private key, the signing counterpart of Cert.
class PrivateKey {
 public:
  PrivateKey();
  ~PrivateKey();
  PrivateKey(const PrivateKey&) = delete;
  PrivateKey& operator=(const PrivateKey&) = delete;

  // PEM text (PKCS#8 or traditional RSA) or DER bytes; false when the bytes
  // hold no RSA private key (the previous key is dropped either way).
  bool ImportPem(const void* data, std::size_t size);
  bool ImportDer(const void* data, std::size_t size);
  bool IsLoaded() const { return key_ != nullptr; }
  evp_pkey_st* GetKey() const { return key_; }

 private:
  evp_pkey_st* key_ = nullptr;
};

// The digest an RSA (PKCS#1 v1.5) signature is made over. MD5 is broken for
// collisions; it stays only where a peer's format demands it.
enum class SignatureDigest { kSha1, kMd5 };

// RSA signature over the digest of the data: 0 when valid,
// kCertSignatureMismatch when it does not match, kCertStepFailed on any
// failure (no certificate, no public key, a library step failed).
int VerifySignature(const Cert& cert, const void* data, std::size_t dataSize, const void* signature,
                    std::size_t signatureSize, SignatureDigest digest = SignatureDigest::kSha1);

// Signs the data (RSA over the digest): 0 with the signature in `signature`,
// kCertStepFailed on any failure.
int CreateSignature(const PrivateKey& key, const void* data, std::size_t dataSize,
                    std::vector<std::uint8_t>& signature, SignatureDigest digest = SignatureDigest::kSha1);

}  // namespace Yorb::Crypt
