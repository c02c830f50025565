#include "yorb/Crypt/Cert.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

using Yorb::Crypt::Cert;
using Yorb::Crypt::CreateSignature;
using Yorb::Crypt::ImportUtil;
using Yorb::Crypt::PrivateKey;
using Yorb::Crypt::VerifySignature;

namespace {

// A self-signed RSA certificate and its key, made once for the suite.
class CertTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    ASSERT_NE(key, nullptr);
    X509* x509 = X509_new();
    ASSERT_NE(x509, nullptr);
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, key);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("patch"), -1,
                               -1, 0);
    X509_set_issuer_name(x509, name);
    ASSERT_GT(X509_sign(x509, key, EVP_sha256()), 0);

    unsigned char* der = nullptr;
    const int derLength = i2d_X509(x509, &der);
    ASSERT_GT(derLength, 0);
    certificateDer_ = new std::vector<std::uint8_t>(der, der + derLength);
    OPENSSL_free(der);

    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pem);
    keyPem_ = new std::string(pem, pemLength);
    BIO_free(bio);

    unsigned char* keyDer = nullptr;
    const int keyDerLength = i2d_PrivateKey(key, &keyDer);
    keyDer_ = new std::vector<std::uint8_t>(keyDer, keyDer + keyDerLength);
    OPENSSL_free(keyDer);
    X509_free(x509);
    EVP_PKEY_free(key);
  }
  static void TearDownTestSuite() {
    delete certificateDer_;
    delete keyPem_;
    delete keyDer_;
  }

  static std::vector<std::uint8_t>* certificateDer_;
  static std::string* keyPem_;
  static std::vector<std::uint8_t>* keyDer_;
};

std::vector<std::uint8_t>* CertTest::certificateDer_ = nullptr;
std::string* CertTest::keyPem_ = nullptr;
std::vector<std::uint8_t>* CertTest::keyDer_ = nullptr;

TEST_F(CertTest, SignedDataVerifiesAndTamperingIsDetected) {
  Cert cert;
  ASSERT_EQ(cert.Import(certificateDer_->data(), certificateDer_->size()), 0);
  EXPECT_EQ(cert.CheckLoaded(), 0);
  PrivateKey key;
  ASSERT_TRUE(key.ImportPem(keyPem_->data(), keyPem_->size()));

  const std::string data = "version=2026.12.13.0001\n";
  std::vector<std::uint8_t> signature;
  ASSERT_EQ(CreateSignature(key, data.data(), data.size(), signature), 0);
  EXPECT_EQ(signature.size(), 256u);
  EXPECT_EQ(VerifySignature(cert, data.data(), data.size(), signature.data(), signature.size()), 0);

  std::string other = data;
  other[0] = 'V';
  EXPECT_EQ(VerifySignature(cert, other.data(), other.size(), signature.data(), signature.size()), 10406);
  std::vector<std::uint8_t> flipped = signature;
  flipped[100] ^= 0x01;
  EXPECT_EQ(VerifySignature(cert, data.data(), data.size(), flipped.data(), flipped.size()), 10406);
  const int truncated =
      VerifySignature(cert, data.data(), data.size(), signature.data(), signature.size() - 1);
  EXPECT_TRUE(truncated == 10405 || truncated == 10406) << truncated;
}

TEST_F(CertTest, SignatureIsRsaOverSha1) {
  // The library's own SHA-1 verification accepts what CreateSignature made.
  PrivateKey key;
  ASSERT_TRUE(key.ImportDer(keyDer_->data(), keyDer_->size()));
  const std::string data = "abc";
  std::vector<std::uint8_t> signature;
  ASSERT_EQ(CreateSignature(key, data.data(), data.size(), signature), 0);
  const unsigned char* p = certificateDer_->data();
  X509* x509 = d2i_X509(nullptr, &p, static_cast<long>(certificateDer_->size()));
  EVP_PKEY* publicKey = X509_get_pubkey(x509);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, publicKey), 1);
  EXPECT_EQ(EVP_DigestVerify(ctx, signature.data(), signature.size(),
                             reinterpret_cast<const unsigned char*>(data.data()), data.size()),
            1);
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(publicKey);
  X509_free(x509);
}

TEST_F(CertTest, TheDigestChoiceDecidesWhatASignatureCovers) {
  Cert cert;
  ASSERT_EQ(cert.Import(certificateDer_->data(), certificateDer_->size()), 0);
  PrivateKey key;
  ASSERT_TRUE(key.ImportPem(keyPem_->data(), keyPem_->size()));
  const std::string data = "20 bytes of a digest";
  using Yorb::Crypt::SignatureDigest;
  std::vector<std::uint8_t> md5Signature;
  ASSERT_EQ(CreateSignature(key, data.data(), data.size(), md5Signature, SignatureDigest::kMd5), 0);
  EXPECT_EQ(VerifySignature(cert, data.data(), data.size(), md5Signature.data(), md5Signature.size(),
                            SignatureDigest::kMd5),
            0);
  // The digest algorithm is part of what is signed: the wrong choice never verifies.
  EXPECT_EQ(VerifySignature(cert, data.data(), data.size(), md5Signature.data(), md5Signature.size()), 10406);
  std::vector<std::uint8_t> sha1Signature;
  ASSERT_EQ(CreateSignature(key, data.data(), data.size(), sha1Signature), 0);
  EXPECT_EQ(VerifySignature(cert, data.data(), data.size(), sha1Signature.data(), sha1Signature.size(),
                            SignatureDigest::kMd5),
            10406);

  // OpenSSL's own MD5 verification accepts ours.
  const unsigned char* p = certificateDer_->data();
  X509* x509 = d2i_X509(nullptr, &p, static_cast<long>(certificateDer_->size()));
  EVP_PKEY* publicKey = X509_get_pubkey(x509);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, EVP_md5(), nullptr, publicKey), 1);
  EXPECT_EQ(EVP_DigestVerify(ctx, md5Signature.data(), md5Signature.size(),
                             reinterpret_cast<const unsigned char*>(data.data()), data.size()),
            1);
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(publicKey);
  X509_free(x509);
}

TEST_F(CertTest, ImportFailuresAndMissingCertificate) {
  Cert cert;
  EXPECT_EQ(cert.CheckLoaded(), 10402);
  const std::uint8_t junk[] = {0x30, 0x03, 0x02, 0x01, 0x05};
  struct Case {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
  };
  const Case cases[] = {{"not a certificate", junk, sizeof(junk)},
                        {"truncated certificate", certificateDer_->data(), certificateDer_->size() / 2},
                        {"nothing", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cert.Import(certificateDer_->data(), certificateDer_->size()), 0);
    EXPECT_EQ(cert.Import(c.data, c.size), 10404);
    EXPECT_EQ(cert.CheckLoaded(), 10402);
    EXPECT_EQ(cert.GetPublicKey(), nullptr);
  }

  // Verification without a certificate, and signing without a key.
  const std::uint8_t signature[256] = {};
  EXPECT_EQ(VerifySignature(cert, "x", 1, signature, sizeof(signature)), 10405);
  PrivateKey noKey;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(CreateSignature(noKey, "x", 1, out), 10405);
  EXPECT_FALSE(noKey.ImportPem("garbage", 7));
}

TEST(ImportUtilTest, BaseImportIsNotSupported) {
  struct Plain : ImportUtil {
    int Import(const std::uint8_t* data, std::size_t size) override { return ImportUtil::Import(data, size); }
  };
  Plain plain;
  EXPECT_EQ(plain.Import(nullptr, 0), 10401);
}

}  // namespace
