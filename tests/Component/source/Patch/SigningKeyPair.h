#pragma once

// A fresh self-signed RSA certificate and its private key for the tests that
// sign version-check replies: the certificate as DER (what the patch client is
// given) and the key as PEM (what the reply writer signs with).

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstddef>
#include <string>

namespace Component::Patch::PatchTest {

struct KeyPair {
  std::string certificateDer;
  std::string keyPem;
};

inline KeyPair MakeKeyPair() {
  KeyPair pair;
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* x509 = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509), 0);
  X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
  X509_set_pubkey(x509, key);
  X509_set_issuer_name(x509, X509_get_subject_name(x509));
  X509_sign(x509, key, EVP_sha256());
  unsigned char* der = nullptr;
  const int derLength = i2d_X509(x509, &der);
  pair.certificateDer.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(derLength));
  OPENSSL_free(der);
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* pem = nullptr;
  const long pemLength = BIO_get_mem_data(bio, &pem);
  pair.keyPem.assign(pem, static_cast<std::size_t>(pemLength));
  BIO_free(bio);
  X509_free(x509);
  EVP_PKEY_free(key);
  return pair;
}

}  // namespace Component::Patch::PatchTest
