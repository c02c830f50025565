#include "yorb/Crypt/Cert.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <limits>
#include <mutex>

namespace Yorb::Crypt {

namespace {

// Loads the algorithm tables and error texts once per process. call_once also
// makes late callers wait until the loading has finished.
void InitializeLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    OPENSSL_init_crypto(
        OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
        nullptr);
  });
}

struct DigestContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

struct KeyReference {
  EVP_PKEY* key;
  ~KeyReference() { EVP_PKEY_free(key); }
};

bool IsRsa(EVP_PKEY* key) {
  return key && EVP_PKEY_is_a(key, "RSA");
}

const EVP_MD* SignatureMd(SignatureDigest digest) {
  return digest == SignatureDigest::kMd5 ? EVP_md5() : EVP_sha1();
}

}  // namespace

int ImportUtil::Import(const std::uint8_t*, std::size_t) {
  return kCertImportNotSupported;
}

struct Cert::Holder {
  X509* certificate = nullptr;
  ~Holder() { X509_free(certificate); }
};

Cert::Cert() : holder_(new Holder) {
  InitializeLibrary();
}

Cert::~Cert() = default;

int Cert::Import(const std::uint8_t* data, std::size_t size) {
  if (!holder_) return kCertNoHolder;
  X509_free(holder_->certificate);
  holder_->certificate = nullptr;
  if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<long>::max())) {
    return kCertParseFailed;
  }
  const unsigned char* p = data;
  X509* certificate = d2i_X509(nullptr, &p, static_cast<long>(size));
  if (!certificate) {
    ERR_clear_error();
    return kCertParseFailed;
  }
  holder_->certificate = certificate;
  return kCertOk;
}

int Cert::CheckLoaded() const {
  if (!holder_) return kCertNoHolder;
  return holder_->certificate ? kCertOk : kCertNotLoaded;
}

EVP_PKEY* Cert::GetPublicKey() const {
  if (!holder_ || !holder_->certificate) return nullptr;
  return X509_get_pubkey(holder_->certificate);
}

PrivateKey::PrivateKey() {
  InitializeLibrary();
}

PrivateKey::~PrivateKey() {
  EVP_PKEY_free(key_);
}

bool PrivateKey::ImportPem(const void* data, std::size_t size) {
  EVP_PKEY_free(key_);
  key_ = nullptr;
  if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  BIO* bio = BIO_new_mem_buf(data, static_cast<int>(size));
  if (!bio) return false;
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  ERR_clear_error();
  if (!IsRsa(key)) {
    EVP_PKEY_free(key);
    return false;
  }
  key_ = key;
  return true;
}

bool PrivateKey::ImportDer(const void* data, std::size_t size) {
  EVP_PKEY_free(key_);
  key_ = nullptr;
  if (!data || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<long>::max())) return false;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(size));
  ERR_clear_error();
  if (!IsRsa(key)) {
    EVP_PKEY_free(key);
    return false;
  }
  key_ = key;
  return true;
}

int VerifySignature(const Cert& cert, const void* data, std::size_t dataSize, const void* signature,
                    std::size_t signatureSize, SignatureDigest digestKind) {
  InitializeLibrary();
  KeyReference publicKey{cert.GetPublicKey()};
  if (!publicKey.key) return kCertStepFailed;
  if (EVP_PKEY_get_size(publicKey.key) <= 0) return kCertStepFailed;
  if ((!data && dataSize != 0) || (!signature && signatureSize != 0)) return kCertStepFailed;
  DigestContext digest;
  if (!digest.ctx) return kCertStepFailed;
  if (EVP_DigestVerifyInit(digest.ctx, nullptr, SignatureMd(digestKind), nullptr, publicKey.key) != 1 ||
      EVP_DigestVerifyUpdate(digest.ctx, data, dataSize) != 1) {
    ERR_clear_error();
    return kCertStepFailed;
  }
  const int result =
      EVP_DigestVerifyFinal(digest.ctx, static_cast<const unsigned char*>(signature), signatureSize);
  ERR_clear_error();
  if (result == 1) return kCertOk;
  if (result == 0) return kCertSignatureMismatch;
  return kCertStepFailed;
}

int CreateSignature(const PrivateKey& key, const void* data, std::size_t dataSize,
                    std::vector<std::uint8_t>& signature, SignatureDigest digestKind) {
  InitializeLibrary();
  if (!key.GetKey() || (!data && dataSize != 0)) return kCertStepFailed;
  // A reference of our own, so the key object lives for the whole signing.
  if (EVP_PKEY_up_ref(key.GetKey()) != 1) return kCertStepFailed;
  KeyReference signingKey{key.GetKey()};
  const int keySize = EVP_PKEY_get_size(signingKey.key);
  if (keySize <= 0) return kCertStepFailed;
  DigestContext digest;
  if (!digest.ctx) return kCertStepFailed;
  if (EVP_DigestSignInit(digest.ctx, nullptr, SignatureMd(digestKind), nullptr, signingKey.key) != 1 ||
      EVP_DigestSignUpdate(digest.ctx, data, dataSize) != 1) {
    ERR_clear_error();
    return kCertStepFailed;
  }
  signature.assign(static_cast<std::size_t>(keySize), 0);
  std::size_t length = signature.size();
  if (EVP_DigestSignFinal(digest.ctx, signature.data(), &length) != 1) {
    ERR_clear_error();
    signature.clear();
    return kCertStepFailed;
  }
  signature.resize(length);
  return kCertOk;
}

}  // namespace Yorb::Crypt
