// One page of the format parameter dialog: its bit, its tab, how it is built, how it
// shows the working copy and reads its controls back, and what its notes say. Each
// page lives in a file of its own and one line of format_pages.cpp lists it; the
// dialog's tabs come from that list.
#pragma once

#include "imaging/dialogs/io_previews_settings.h"

#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;
class TfIOPreviews;

class TFormatPage {
public:
    TFormatPage(int bit, const char* tab) : bit_(bit), tab_(tab) {}
    virtual ~TFormatPage() = default;

    int Bit() const { return bit_; }
    QString Tab() const { return QLatin1String(tab_); }

    // The page's controls; their changes read the page into the working copy.
    virtual QWidget* Build(TfIOPreviews& form) = 0;
    // The working copy into the controls.
    virtual void Show(TfIOPreviews& form) = 0;
    // What the image loses at the page's settings; empty when it keeps every colour.
    virtual QString ReductionNote(const TIOWorkingCopy& work, const TImageColours& image, bool german) const;
    // Why the writer will not do as chosen (`written`: the record with the page's
    // settings); empty when it will.
    virtual QString WriterNote(const TIOWorkingCopy&, const TIOParamsVals&, bool) const { return {}; }
    // Whether every coder the writer needs for these parameters is there.
    virtual bool CoderPresent(const TIOParamsVals&) const { return true; }

protected:
    // The depth the page's settings write.
    virtual TDepth SavedDepth(const TIOWorkingCopy&) const { return {8, 3}; }

    // Controls named as the dialog's stored layout names them.
    static QComboBox* NewList(QWidget* parent, const char* name, const std::vector<const char*>& items);
    static QLineEdit* NewEdit(QWidget* parent, const char* name);
    static QSpinBox* NewSpin(QWidget* parent, const char* name, int max);
    static QCheckBox* NewCheck(QWidget* parent, const char* name);
    // A typed number, or `fallback` when the text is none.
    static int NumberOr(const QLineEdit* edit, int fallback);

private:
    int bit_;
    const char* tab_;
};

// A page of a compression list (uncompressed, RLE) and a colour list, as BMP and PCX
// have: the two lists are the dialog's `compression` and `colours`, and they edit the
// working copy's `compressed` and `choice`.
class TCompressionColoursPage : public TFormatPage {
public:
    struct TFields {
        const char* compressionName;
        const char* coloursName;
        std::vector<const char*> colourItems;
        QComboBox* TfIOPreviews::*compression;
        QComboBox* TfIOPreviews::*colours;
        bool TIOWorkingCopy::*compressed;
        int TIOWorkingCopy::*choice;
    };
    TCompressionColoursPage(int bit, const char* tab, const TFields& fields) : TFormatPage(bit, tab), f_(fields) {}

    QWidget* Build(TfIOPreviews& form) override;
    void Show(TfIOPreviews& form) override;

protected:
    TDepth SavedDepth(const TIOWorkingCopy& work) const override { return DepthOfChoice(Bit(), work.*f_.choice); }

private:
    void change(TfIOPreviews& form);
    TFields f_;
};

// Every page, in tab order.
std::vector<std::unique_ptr<TFormatPage>> NewFormatPages();
