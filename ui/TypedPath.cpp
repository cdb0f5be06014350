#include "ui/TypedPath.h"

#include <QDir>
#include <QUrl>

QString CleanTypedPath(const QString& Text) {
    QString Path = Text.trimmed();
    // The size check keeps a lone quote mark from counting as both ends of a pair.
    if (Path.size() >= 2 && (Path.front() == '"' || Path.front() == '\'') &&
        Path.back() == Path.front())
        Path = Path.mid(1, Path.size() - 2).trimmed();
    if (Path.startsWith("file://", Qt::CaseInsensitive)) {
        QUrl Url(Path);
        if (Url.isValid() && Url.isLocalFile())
            Path = Url.toLocalFile();
    }
    return QDir::toNativeSeparators(Path);
}
