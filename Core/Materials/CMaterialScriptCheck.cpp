/*
 * Turns a material script into a freshly written one, or refuses it with a reason. tokenize cuts
 * the text into tokens, then Reader walks them recursively, one call per block, checking each
 * statement and appending it to the output as it goes. Variable uses and value counts are only
 * collected during that walk and are settled after it, when the variables of every block are
 * known. The output is handed out only if all of these steps succeed, so a refusal never yields a
 * partial script.
 */
#include "Core/Materials/CMaterialScriptCheck.h"

#include "Core/Foundation/Data/CXData.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace zelkcore {

namespace {

enum class TokenKind { Word, Quote, Variable, Open, Close, Colon, Newline };

struct Token {
    TokenKind kind;
    std::string text;
};

bool isNewline(char c) { return c == '\n' || c == '\r'; }
// '\r' is in both sets, but tokenize asks isNewline first and so treats it as a line end. "\r\n"
// still gives a single Newline token, because addToken drops the repeat.
bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\t'; }

// The lexeme classified as the engine's lexer classifies it; repeated line ends count once.
void addToken(const std::string& lexeme, std::vector<Token>& tokens) {
    if (lexeme.size() == 1 && isNewline(lexeme[0])) {
        if (tokens.empty() || tokens.back().kind != TokenKind::Newline)
            tokens.push_back({TokenKind::Newline, std::string()});
    } else if (lexeme == "{") {
        tokens.push_back({TokenKind::Open, lexeme});
    } else if (lexeme == "}") {
        tokens.push_back({TokenKind::Close, lexeme});
    } else if (lexeme == ":") {
        tokens.push_back({TokenKind::Colon, lexeme});
    } else if (lexeme.size() >= 2 && lexeme.front() == '"' && lexeme.back() == '"') {
        tokens.push_back({TokenKind::Quote, lexeme});
    } else if (lexeme.size() > 1 && lexeme[0] == '$') {
        // A lone "$" is too short for a variable and becomes a Word, which isPlainWord then
        // refuses for its dollar sign.
        tokens.push_back({TokenKind::Variable, lexeme});
    } else {
        tokens.push_back({TokenKind::Word, lexeme});
    }
}

// The engine's lexer, state for state: a quote or a dollar sign inside a word stays in the word,
// a brace or colon that starts a word does not end it, a slash after a finished comment may start
// the next one. The text is refused where the engine would report an error.
bool tokenize(const char* text, size_t length, std::vector<Token>& tokens, std::string& why) {
    enum State { Ready, Comment, MultiComment, Word, Quote, Variable, PossibleComment };
    State state = Ready;
    char c = 0, last = 0;
    std::string lexeme;
    size_t braces = 0;
    for (size_t i = 0; i < length; ++i) {
        // The previous character is remembered across state changes, so the two-character marks
        // for comments and escapes are recognised whatever state the first character left behind.
        last = c;
        c = text[i];
        if (c == '\0') {
            why = "the script holds a zero byte";
            return false;
        }
        // Braces inside quotes and comments are text and do not count. The unsigned counter is
        // tested before it is lowered, so it cannot wrap below zero.
        if (state == Ready || state == Word || state == Variable) {
            if (c == '{') {
                ++braces;
            } else if (c == '}') {
                if (braces == 0) {
                    why = "a closing brace has no opening one";
                    return false;
                }
                --braces;
            }
        }
        switch (state) {
        case Ready:
            if (c == '/' && last == '/') {
                lexeme.clear();
                state = Comment;
            } else if (c == '*' && last == '/') {
                lexeme.clear();
                state = MultiComment;
            } else if (c == '"') {
                lexeme = c;
                state = Quote;
            } else if (c == '$') {
                lexeme = c;
                state = Variable;
            } else if (isNewline(c)) {
                addToken(std::string(1, c), tokens);
            } else if (!isBlank(c)) {
                // Braces and colons come through here too and start a lexeme. In "} }" the blank
                // ends the first one and addToken makes it a Close, while "{abc" becomes one Word
                // that isPlainWord refuses.
                lexeme = c;
                state = c == '/' ? PossibleComment : Word;
            }
            break;
        case Comment:
            // The line end that closes the comment is still added as a token; without it the
            // statements before and after the comment would run together.
            if (isNewline(c)) {
                addToken(std::string(1, c), tokens);
                state = Ready;
            }
            break;
        case MultiComment:
            // Line ends inside such a comment add no token, so a statement can continue behind it
            // on a later line.
            if (c == '/' && last == '*')
                state = Ready;
            break;
        case PossibleComment:
            if (c == '/' && last == '/') {
                lexeme.clear();
                state = Comment;
                break;
            }
            if (c == '*' && last == '/') {
                lexeme.clear();
                state = MultiComment;
                break;
            }
            // The slash was an ordinary first character and is already in the lexeme. The current
            // character still has to be handled, hence the fall through into the word case.
            state = Word;
            [[fallthrough]];
        case Word:
        case Variable:
            if (isNewline(c)) {
                addToken(lexeme, tokens);
                addToken(std::string(1, c), tokens);
                state = Ready;
            } else if (isBlank(c)) {
                addToken(lexeme, tokens);
                state = Ready;
            } else if (c == '{' || c == '}' || c == ':') {
                // The mark ends the word and is a token of its own: "A:B" gives Word, Colon, Word
                // even without blanks.
                addToken(lexeme, tokens);
                addToken(std::string(1, c), tokens);
                state = Ready;
            } else {
                lexeme += c;
            }
            break;
        case Quote:
            // A backslash is held back until the next character shows what it means. Before a
            // quote it is dropped and the quote joins the string; before another character it is
            // put back. Either way a trace stays inside the lexeme, an inner quote or a backslash,
            // and isPlainQuote refuses both.
            if (c != '\\') {
                if (c == '"' && last == '\\') {
                    lexeme += c;
                } else if (c == '"') {
                    lexeme += c;
                    addToken(lexeme, tokens);
                    state = Ready;
                } else {
                    if (last == '\\')
                        lexeme += '\\';
                    lexeme += c;
                }
            }
            break;
        }
    }
    // Text may end without a blank or line end, so the last word is added here.
    if ((state == Word || state == Variable) && !lexeme.empty())
        addToken(lexeme, tokens);
    if (state == Quote) {
        why = "a quoted string is not closed";
        return false;
    }
    if (braces != 0) {
        why = "a block is not closed";
        return false;
    }
    return true;
}

// Takes an unsigned char because plain char may be signed: bytes from 0x80 up would then be
// negative and pass for control characters.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// A word the engine reads back as the same word, whatever stands next to it.
bool isPlainWord(const std::string& word) {
    if (word.empty())
        return false;
    // Each of these characters can change how the text is split or classified when it is read
    // again. Blanks need no test, since the lexer ends a word at them.
    for (const char c : word)
        if (isControl(static_cast<unsigned char>(c)) || c == '"' || c == '$' || c == '{' || c == '}' || c == ':')
            return false;
    return true;
}

// A quoted string without escapes, quotes or control characters inside.
bool isPlainQuote(const std::string& quote) {
    // Skips the enclosing quotes, which addToken has already made sure of. Writing the bound as i
    // + 1 avoids an underflow for short strings, and an empty quoted string passes.
    for (size_t i = 1; i + 1 < quote.size(); ++i) {
        const char c = quote[i];
        if (isControl(static_cast<unsigned char>(c)) || c == '"' || c == '\\')
            return false;
    }
    return true;
}

bool isVariableName(const std::string& name) {
    if (name.size() < 2 || name[0] != '$')
        return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        // Explicit ASCII ranges keep the result independent of the locale.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// What a variable expands into is read again as script text: it may hold plain words only. How
// many, in `words`.
bool isPlainValue(const std::string& value, size_t& words) {
    // Runs the value through the same lexer as the whole script: "1 0 0" gives 3 words, an empty
    // value gives 0. `words` is written only on success, so a caller's default survives a refusal.
    std::vector<Token> tokens;
    std::string ignored;
    if (!tokenize(value.data(), value.size(), tokens, ignored))
        return false;
    for (const Token& token : tokens)
        if (token.kind != TokenKind::Word || !isPlainWord(token.text))
            return false;
    words = tokens.size();
    return true;
}

// How many values the properties take whose translators in the engine index their values without
// looking at how many there are, as the engine's documentation gives them: bit n allows n values,
// the top bit any number from there on.
struct Arity {
    const char* name;
    uint32_t counts;
};
constexpr uint32_t kFromHere = 1u << 31;
// Evaluated at compile time for the table below. counts({1, 3, 4}) sets bits 1, 3 and 4, which is
// 2 + 8 + 16 = 26.
constexpr uint32_t counts(std::initializer_list<unsigned> allowed) {
    uint32_t bits = 0;
    for (unsigned n : allowed)
        bits |= n >= 31 ? kFromHere : 1u << n;
    return bits;
}
// No entry allows zero values, so a listed property standing alone on its line is refused.
constexpr Arity kArities[] = {
    {"scene_blend", counts({1, 2})},
    {"separate_scene_blend", counts({2, 4})},
    {"separate_scene_blend_op", counts({2})},
    {"scene_blend_op", counts({1})},
    {"specular", counts({2, 4, 5})},
    {"ambient", counts({1, 3, 4})},
    {"diffuse", counts({1, 3, 4})},
    {"emissive", counts({1, 3, 4})},
    {"self_illumination", counts({1, 3, 4})},
    {"depth_bias", counts({1, 2})},
    {"alpha_rejection", counts({2})},
    {"fog_override", counts({1, 2, 3, 4, 5, 6, 7, 8})},
    {"iteration", counts({1, 2, 3, 4, 5})},
    {"point_size_attenuation", counts({1, 4})},
    {"set_texture_alias", counts({2})},
    {"texture", counts({1, 2, 3, 4, 5, 6})},
    {"anim_texture", counts({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                             26, 27, 28, 29, 30, 31})},
    {"cubic_texture", counts({2, 7})},
    {"tex_address_mode", counts({1, 2, 3})},
    {"tex_border_colour", counts({3, 4})},
    {"filtering", counts({1, 3})},
    {"colour_op", counts({1})},
    {"colour_op_ex", counts({3, 4, 5, 6, 7, 8, 9, 10})},
    {"colour_op_multipass_fallback", counts({2})},
    {"alpha_op_ex", counts({3, 4, 5, 6})},
    {"scroll", counts({2})},
    {"scroll_anim", counts({2})},
    {"scale", counts({2})},
    {"rotate", counts({1})},
    {"rotate_anim", counts({1})},
    {"wave_xform", counts({6})},
    {"transform", counts({16})},
    {"env_map", counts({1})},
};

bool hasArity(const std::string& name) {
    for (const Arity& arity : kArities)
        if (name == arity.name)
            return true;
    return false;
}

bool isArityAllowed(const std::string& name, size_t values) {
    // Counts from 31 up share the top bit. Testing for them first also keeps the shift within the
    // 32 bits of the mask, as a larger shift would be undefined. A name without an entry passes
    // with any count.
    for (const Arity& arity : kArities)
        if (name == arity.name)
            return values >= 31 ? (arity.counts & kFromHere) != 0 : (arity.counts & (1u << values)) != 0;
    return true;
}

// Recursive descent over the tokens, meant for one call of read(). It keeps references to the
// tokens and to the reason, so both must outlive it, and text() is complete only after read() has
// returned true.
class Reader {
public:
    Reader(const std::vector<Token>& tokens, std::string& why) : m_tokens(tokens), m_why(why) {}

    bool read() {
        if (!readBlock(0, -1))
            return false;
        if (!m_sawMaterial)
            return refuse("the script declares no material");
        // Waits until all blocks are read because a block may set a variable below the line that
        // uses it. It also has to come before the counting, which dereferences setTo without a
        // test: every variable in m_counted is in m_uses with the same block.
        for (const auto& [name, block] : m_uses)
            if (!setTo(name, block))
                return refuse("the variable " + name + " is set by no enclosing block");
        for (const Counted& counted : m_counted) {
            // With $c set to "1 0 0", "ambient $c" has 0 fixed values plus 3 and is accepted. With
            // "1 0" it would have 2, which the table does not allow for ambient.
            size_t values = counted.fixed;
            for (const std::string& variable : counted.variables)
                values += *setTo(variable, counted.block);
            if (!isArityAllowed(counted.name, values))
                return refuse("'" + counted.name + "' has a number of values the engine does not take");
        }
        return true;
    }

    const std::string& text() const { return m_out; }

private:
    struct Block {
        // Index into m_blocks, or -1 for a material, which ends the outward search in setTo.
        int parent;
        // Each variable set here with the number of words it stands for; the last one counts.
        std::vector<std::pair<std::string, size_t>> variables;
    };
    // A property whose values the engine counts, and the variables among them.
    struct Counted {
        std::string name;
        size_t fixed;
        std::vector<std::string> variables;
        int block;
    };

    bool refuse(const std::string& why) {
        m_why = why;
        return false;
    }

    bool atEnd() const { return m_at >= m_tokens.size(); }
    TokenKind kindAt(size_t at) const { return m_tokens[at].kind; }

    void skipNewlines() {
        while (!atEnd() && kindAt(m_at) == TokenKind::Newline)
            ++m_at;
    }

    // The number of words the variable stands for where it is used, as the engine looks it up:
    // in the block of the use, then in the blocks around it; none when nothing sets it.
    const size_t* setTo(const std::string& name, int block) const {
        // Inner blocks hide outer ones, and the reverse walk finds the latest setting within a
        // block. Only enclosing blocks are searched, so a variable set solely in a material named
        // after the colon is not found.
        for (int b = block; b >= 0; b = m_blocks[size_t(b)].parent) {
            const auto& variables = m_blocks[size_t(b)].variables;
            for (auto it = variables.rbegin(); it != variables.rend(); ++it)
                if (it->first == name)
                    return &it->second;
        }
        return nullptr;
    }

    void writeLine(unsigned depth, const std::vector<const Token*>& line) {
        m_out.append(depth, '\t');
        for (size_t i = 0; i < line.size(); ++i) {
            // The blank keeps neighbouring tokens apart when the text is read again. Without it a
            // colon and the name after it would merge into one word.
            if (i > 0)
                m_out += ' ';
            m_out += line[i]->text;
        }
        m_out += '\n';
    }

    // The statements of one block up to its closing brace (or the end, for the top level).
    bool readBlock(unsigned depth, int block) {
        // Indexed by the depth of the enclosing block: the one kind of block that may open there.
        static const char* const kChildBlock[CMaterialScriptCheck::kMaxDepth] = {"material", "technique", "pass",
                                                                                  "texture_unit"};
        while (true) {
            skipNewlines();
            if (atEnd())
                return depth == 0 || refuse("a block is not closed");
            const Token& first = m_tokens[m_at];
            if (first.kind == TokenKind::Close) {
                if (depth == 0)
                    return refuse("a closing brace has no opening one");
                ++m_at;
                return true;
            }
            // Also catches a brace without a header, so the line collected below has at least one
            // token and its front can be read freely.
            if (first.kind != TokenKind::Word || !isPlainWord(first.text))
                return refuse("a statement starts with '" + first.text + "'");
            std::vector<const Token*> line;
            while (!atEnd() && kindAt(m_at) != TokenKind::Newline && kindAt(m_at) != TokenKind::Open &&
                   kindAt(m_at) != TokenKind::Close)
                line.push_back(&m_tokens[m_at++]);
            // A header may have its brace on a later line, so line ends are passed over to look
            // for it. If there is none, m_at stays where it was and the line is a property.
            size_t next = m_at;
            while (next < m_tokens.size() && kindAt(next) == TokenKind::Newline)
                ++next;
            if (next < m_tokens.size() && kindAt(next) == TokenKind::Open) {
                m_at = next + 1;
                // The depth test must come first, as it guards the array access. It also limits
                // the recursion: inside a texture unit, at depth 4, no further block is accepted.
                if (depth >= CMaterialScriptCheck::kMaxDepth || first.text != kChildBlock[depth])
                    return refuse("the block '" + first.text + "' is not one a material holds");
                if (!checkHeader(line, depth))
                    return false;
                if (depth == 0)
                    m_sawMaterial = true;
                writeLine(depth, line);
                m_out.append(depth, '\t');
                m_out += "{\n";
                // The block is passed on by index, not by reference, because nested blocks make
                // this vector grow and may move its elements.
                m_blocks.push_back({block, {}});
                if (!readBlock(depth + 1, int(m_blocks.size()) - 1))
                    return false;
                m_out.append(depth, '\t');
                m_out += "}\n";
                continue;
            }
            // Properties therefore reach checkProperty only inside a block, where the block index
            // is never -1.
            if (depth == 0)
                return refuse("outside materials the script declares '" + first.text + "'");
            if (!checkProperty(line, block))
                return false;
            writeLine(depth, line);
            // Handles a closing brace on the same line as the last property, as in "lighting off
            // }".
            if (!atEnd() && kindAt(m_at) == TokenKind::Close) {
                ++m_at;
                return true;
            }
        }
    }

    // Checks what follows the keyword: names, then optionally one colon with at least one base, as
    // in "material A : B". Variables are not accepted here, so a header adds nothing to m_uses.
    bool checkHeader(const std::vector<const Token*>& line, unsigned depth) {
        size_t names = 0, bases = 0;
        bool colon = false;
        for (size_t i = 1; i < line.size(); ++i) {
            const Token& token = *line[i];
            if (token.kind == TokenKind::Colon) {
                if (colon || names == 0)
                    return refuse("a block names what it inherits from wrongly");
                colon = true;
            } else if ((token.kind == TokenKind::Word && isPlainWord(token.text)) ||
                       (token.kind == TokenKind::Quote && isPlainQuote(token.text))) {
                (colon ? bases : names) += 1;
            } else {
                return refuse("a block is named by '" + token.text + "'");
            }
        }
        if (colon && bases == 0)
            return refuse("a block names what it inherits from wrongly");
        // Only a material must be named; techniques, passes and texture units may go without.
        if (depth == 0 && names == 0)
            return refuse("a material has no name");
        return true;
    }

    bool checkProperty(const std::vector<const Token*>& line, int block) {
        const std::string& name = line.front()->text;
        if (name == "import" || name == "abstract")
            return refuse("the script declares '" + name + "'");
        if (name == "set") {
            if (line.size() != 3 || line[1]->kind != TokenKind::Variable || !isVariableName(line[1]->text))
                return refuse("a variable is set wrongly");
            const Token& value = *line[2];
            size_t words = 1;
            // A bare word leaves the count at 1. A quoted value is stripped of its quotes and
            // counted by isPlainValue, since expanding it can yield several words. Any other
            // token, such as another variable, is refused.
            const bool plain = value.kind == TokenKind::Word
                                   ? isPlainWord(value.text)
                                   : value.kind == TokenKind::Quote && isPlainQuote(value.text) &&
                                         isPlainValue(value.text.substr(1, value.text.size() - 2), words);
            if (!plain)
                return refuse("the variable " + line[1]->text + " is set to more than plain words");
            m_blocks[size_t(block)].variables.emplace_back(line[1]->text, words);
            return true;
        }
        // A variable stands for values of its own, as many as its text holds: where the engine
        // counts the values, the count is checked once every variable is known.
        Counted counted{name, 0, {}, block};
        // A quoted string among the values counts as one, however many words it holds.
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i]->kind == TokenKind::Variable)
                counted.variables.push_back(line[i]->text);
            else
                ++counted.fixed;
        }
        if (hasArity(name))
            m_counted.push_back(std::move(counted));
        for (size_t i = 1; i < line.size(); ++i) {
            const Token& token = *line[i];
            if (token.kind == TokenKind::Variable) {
                if (!isVariableName(token.text))
                    return refuse("the variable '" + token.text + "' has no name a script can set");
                // Stored with the block of the use, because the search for its setting starts
                // there.
                m_uses.emplace_back(token.text, block);
            } else if (!((token.kind == TokenKind::Word && isPlainWord(token.text)) ||
                         (token.kind == TokenKind::Quote && isPlainQuote(token.text)))) {
                return refuse("the value '" + token.text + "' of '" + name + "' is refused");
            }
        }
        return true;
    }

    const std::vector<Token>& m_tokens;
    std::string& m_why;
    size_t m_at = 0;
    bool m_sawMaterial = false;
    std::vector<Block> m_blocks;
    // Variable name and index of the block that uses it, one entry per use.
    std::vector<std::pair<std::string, int>> m_uses;
    std::vector<Counted> m_counted;
    std::string m_out;
};

} // namespace

std::shared_ptr<CXData> CMaterialScriptCheck::rewrittenScript(const CXData& script, std::string* why) {
    return rewrittenScript(static_cast<const char*>(script.bytes()), script.length(), why);
}

std::shared_ptr<CXData> CMaterialScriptCheck::rewrittenScript(const char* text, size_t length, std::string* why) {
    std::string reason;
    std::vector<Token> tokens;
    // A null pointer with length zero goes on as an empty script and is then refused for declaring
    // no material.
    if (!text && length > 0)
        return nullptr;
    if (!tokenize(text, length, tokens, reason)) {
        if (why)
            *why = reason;
        return nullptr;
    }
    // The reader writes its refusal into the same local string, so the caller's `why` is touched
    // only when there is a reason to report.
    Reader reader(tokens, reason);
    if (!reader.read()) {
        if (why)
            *why = reason;
        return nullptr;
    }
    return CXData::dataWithBytes(reader.text().data(), reader.text().size());
}

} // namespace zelkcore
