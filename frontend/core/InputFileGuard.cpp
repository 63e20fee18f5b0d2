// Refusal of devices, FIFOs, folders and oversized files before a reader opens them: the
// model's rule (model/formats/text_file_refusal.h), its message in a QString.
#include "frontend/core/InputFileGuard.h"

#include <QFile>

#include "model/formats/text_file_refusal.h"

namespace quarn {

std::optional<InputRefusal> refuse_input_file(const QString& path, qint64 max_bytes) {
    const auto refusal =
        refuse_text_file(QFile::encodeName(path).toStdString(), static_cast<long long>(max_bytes));
    if (!refusal) return std::nullopt;
    return InputRefusal{refusal->why == TextFileRefusal::Why::too_large
                            ? InputRefusal::Why::TooLarge
                            : InputRefusal::Why::NotRegular,
                        QFile::decodeName(QByteArray::fromStdString(refusal->message))};
}

}  // namespace quarn
