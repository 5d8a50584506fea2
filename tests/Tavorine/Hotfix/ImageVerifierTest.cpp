/*
 * Checks that an image passes only with a signature made over its exact bytes by the key the
 * verifier holds, and that public keys are read from PEM or hex text. Matches reports the outcome
 * as a bool, while Verify throws an ImageRejectedError whose text carries both the reason and the
 * image name, so one table of cases drives both. The second test feeds FromText good and bad key
 * texts.
 */
#include "Tavorine/Hotfix/ImageVerifier.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "HotfixTestSupport.h"
#include "Tavorine/Hotfix/HotfixErrors.h"

namespace hotfix_test {
namespace {

using Tavorine::ImageRejectedError;
using Tavorine::ImageVerifier;

TEST(ImageVerifier, AcceptsOnlyTheImageSignedByTheTrustedKey) {
  const Bytes image = ToBytes("\x1bLua image bytes");
  const TestKey other;
  Bytes tampered = image;
  // One flipped bit keeps the length the same, so only the signature check can tell the two images
  // apart.
  tampered[5] ^= 1;
  Bytes badSig = Key().Sign(image);
  badSig[10] ^= 0x40;
  struct Case {
    const char* what;
    Bytes image, signature;
    const char* error;  // null: accepted
  };
  const Case cases[] = {
      {"signed", image, Key().Sign(image), nullptr},
      {"unsigned", image, {}, "is not signed"},
      {"short signature", image, Bytes(63, 1), "63 bytes"},
      {"changed image", tampered, Key().Sign(image), "does not match its signature"},
      {"changed signature", image, badSig, "does not match its signature"},
      {"other key", image, other.Sign(image), "does not match its signature"},
  };
  const ImageVerifier v = Key().Verifier();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(v.Matches(c.image, c.signature), c.error == nullptr);
    if (!c.error) {
      EXPECT_NO_THROW(v.Verify(c.image, c.signature, "Hotfix.dll.bytes"));
      continue;
    }
    try {
      v.Verify(c.image, c.signature, "Hotfix.dll.bytes");
      ADD_FAILURE() << "accepted";
    } catch (const ImageRejectedError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(c.error), std::string::npos) << text;
      EXPECT_NE(text.find("Hotfix.dll.bytes"), std::string::npos) << text;
    }
  }
}

TEST(ImageVerifier, ReadsPemAndHexKeysAndRefusesOthers) {
  const Bytes image = ToBytes("abc");
  const Bytes sig = Key().Sign(image);
  EXPECT_TRUE(ImageVerifier::FromText(Key().PublicPem()).Matches(image, sig));
  EXPECT_TRUE(ImageVerifier::FromText("  " + Key().PublicHex() + "\n").Matches(image, sig));

  // An RSA key written as valid PEM is readable but of the wrong kind, so this case tests the
  // refusal of the key type rather than of the text.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> rsa(EVP_RSA_gen(2048), EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), rsa.get());
  char* pem = nullptr;
  // The pointer leads into the BIO's own buffer, which has no terminating zero: the text must be
  // copied with its length n while bio is alive.
  long n = BIO_get_mem_data(bio.get(), &pem);
  std::string hexWithBadDigit = Key().PublicHex();
  hexWithBadDigit[7] = 'g';
  // In order: the RSA key, PEM with a broken body, a digit outside hex, a key two hex digits
  // short, and no text.
  for (const std::string& text : {std::string(pem, std::size_t(n)), std::string("-----BEGIN PUBLIC KEY-----\nxx\n"),
                                  hexWithBadDigit, Key().PublicHex().substr(2), std::string()}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ImageVerifier::FromText(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace hotfix_test
