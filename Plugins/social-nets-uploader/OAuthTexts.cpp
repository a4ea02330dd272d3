#include "Plugins/social-nets-uploader/OAuthTexts.h"

#include "Core/Foundation/Text/CXStringFunctions.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

namespace zelkcore {

bool OAuthTexts::systemRandom(uint8_t* bytes, size_t length) {
    return length <= size_t(INT32_MAX) && RAND_bytes(bytes, int(length)) == 1;
}

std::string OAuthTexts::base64Url(const void* bytes, size_t length) {
    std::string text = base64Encode(bytes, length);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string OAuthTexts::randomText(const RandomSource& random, size_t length) {
    std::vector<uint8_t> bytes(length);
    if (!random || !random(bytes.data(), bytes.size()))
        return {};
    return base64Url(bytes.data(), bytes.size());
}

std::string OAuthTexts::s256Challenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(digest, sizeof digest);
}

OAuthTexts::StringMap OAuthTexts::parseForm(const std::string& text) {
    StringMap fields;
    for (const std::string& field : splitString(text, '&')) {
        const std::vector<std::string> parts = splitString(field, '=');
        if (parts.size() == 2)
            fields[parts[0]] = parts[1];
    }
    return fields;
}

std::string OAuthTexts::percentDecode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && CX_hexDigitValue(text[i + 1]) >= 0 &&
            CX_hexDigitValue(text[i + 2]) >= 0) {
            decoded += char(CX_hexDigitValue(text[i + 1]) * 16 + CX_hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

OAuthTexts::StringMap OAuthTexts::parseQuery(const std::string& query) {
    StringMap fields;
    for (const std::string& field : splitString(query, '&')) {
        if (field.empty())
            continue;
        const auto [name, value] = splitStringToPair(field, '=');
        fields[percentDecode(name)] = percentDecode(value);
    }
    return fields;
}

} // namespace zelkcore
