#pragma once

// The T-SQL tokenizer of the file database's translation: the keyword, function, table-hint and type
// tables, and the tokens the translator works on. Internal to platform/ado.

#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

namespace ado::sqlite_dialect {

enum class Kw : quint8 {
    None,
    Add,
    All,
    Alter,
    And,
    As,
    Asc,
    Begin,
    Between,
    By,
    Case,
    Collate,
    Commit,
    Create,
    Cross,
    Declare,
    Delete,
    Deny,
    Desc,
    Distinct,
    Drop,
    Else,
    End,
    Escape,
    Except,
    Exec,
    Execute,
    Exists,
    From,
    Full,
    Function,
    Go,
    Goto,
    Grant,
    Group,
    Having,
    If,
    In,
    Index,
    Inner,
    Insert,
    Intersect,
    Into,
    Is,
    Join,
    Left,
    Like,
    Not,
    Null,
    On,
    Or,
    Order,
    Outer,
    Percent,
    Print,
    Proc,
    Procedure,
    Raiserror,
    Return,
    Revoke,
    Right,
    Rollback,
    Select,
    Set,
    Table,
    Then,
    Ties,
    Top,
    Tran,
    Transaction,
    Trigger,
    Truncate,
    Union,
    Update,
    Use,
    Values,
    View,
    When,
    Where,
    While,
    With,
    Work
};

enum class Fn : quint8 {
    None,
    Cast,
    Charindex,
    Coalesce,
    Convert,
    Datalength,
    Datename,
    Getdate,
    Isnull,
    Left,
    Len,
    Lower,
    Ltrim,
    Nullif,
    Replace,
    Right,
    Rtrim,
    Substring,
    Upper
};

enum class TypeClass { Other, Text, Integer, Converted };

struct Token {
    enum Type : quint8 { Word, Quoted, String, NString, Number, Variable, Punct };
    Type type = Punct;
    Kw kw = Kw::None;
    bool lineStart = false;  // first token of its line
    bool gapComment = false; // the blanks before it hold a comment
    char16_t op = 0;         // Punct: the character; 'N' <> or !=, 'L' <=, 'G' >=
    int gap = 0;             // start of the blanks and comments before the token
    int begin = 0;
    int end = 0;
};

// The tokens of a T-SQL text; blanks and comments are not tokens but are remembered in each token's gap.
std::vector<Token> tokenize(const QString& s);

// Where the nested T-SQL block comment that starts at `i` ("/*") ends, within `n` characters;
// `lineBreak` is set when it holds one.
int blockCommentEnd(const QChar* p, int i, int n, bool* lineBreak = nullptr);
// Where the quoted text or name that starts at `i` ends: after the `close` that is not doubled.
int quotedEnd(const QChar* p, int i, int n, char16_t close);

// What a word is in the tables, ignoring case: Kw::None, Fn::None, 0 or TypeClass::Other when it is none
// of them.
Kw keywordOf(QStringView word);
Fn functionOf(QStringView word);
bool isTableHint(QStringView word);
TypeClass typeOf(QStringView word);

// True when the word is the given upper-case ASCII text, ignoring case.
bool equalsAscii(QStringView w, const char* upper);
// True when the word holds the given upper-case ASCII text, ignoring case.
bool containsAscii(QStringView w, const char* upper);
// =, <, >, <>/!=, <=, >=.
bool isComparison(char16_t op);

} // namespace ado::sqlite_dialect
