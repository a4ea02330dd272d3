/*
 * Runs a recorded request through Python's MIME parser, so that multipart bodies are checked by
 * code that shares nothing with the writer under test.
 */
#pragma once

#include "Tests/Uploader/UploadFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillotest {

// The parts of a recorded multipart request as Python's own MIME parser reads them: one line per
// part, "name|filename|content type|length|sha256".
inline std::string partsByPython(const std::filesystem::path& recorded) {
    // Just the Content-Type line is kept from the HTTP headers and put in front of the body,
    // because the parser needs its boundary to find the parts.
    const std::string script =
        "import sys, email.parser, email.policy, hashlib\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "head, body = raw.split(b'\\r\\n\\r\\n', 1)\n"
        "ctype = [l.split(b':', 1)[1].strip() for l in head.split(b'\\r\\n') if l.lower().startswith(b'content-type:')][0]\n"
        "msg = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(b'Content-Type: ' + ctype + b'\\r\\n\\r\\n' + body)\n"
        "for part in msg.iter_parts():\n"
        "    data = part.get_payload(decode=True)\n"
        "    print('%s|%s|%s|%d|%s' % (part.get_param('name', header='content-disposition'), part.get_filename(),\n"
        "          part.get_content_type(), len(data), hashlib.sha256(data).hexdigest()))\n";
    // The script travels in an environment variable, so the shell does not interpret the quotes
    // and backslashes in it.
    const std::string command = "python3 -c \"$QUILLO_PARTS_SCRIPT\" '" + recorded.string() + "'";
    ::setenv("QUILLO_PARTS_SCRIPT", script.c_str(), 1);
    return commandOutput(command);
}

} // namespace quillotest
