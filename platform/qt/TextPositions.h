// Where the characters of a text end as the whole text is laid out in a font, measured in
// one pass: the metafile's character advances of texts of any length.
#pragma once
#include <QFont>
#include <QString>
#include <vector>

// For each UTF-16 unit i of the text, the distance in pixels (rounded) from the text's
// start to where unit i ends, kerning between neighbours included. The text is laid out in
// pieces of a few hundred units cut after a space where there is one, each with the next
// character beside it so that the pair across the cut keeps its kerning: the time grows
// with the length, not with its square. Pieces with right-to-left characters measure each
// of their prefixes instead, which only ever grow.
std::vector<int> LaidOutPrefixWidths(const QFont& font, const QString& text);
