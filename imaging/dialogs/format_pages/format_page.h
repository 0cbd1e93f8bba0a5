// One page of the format parameter dialog: its bit, its tab, its colour list, how it is
// built, which fields of the parameter record its controls edit, and what its notes say.
// Each page lives in a file of its own and one line of format_pages.cpp lists it; the
// dialog's tabs come from that list.
#pragma once

#include "imaging/dialogs/io_previews_settings.h"

#include <QString>
#include <memory>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QSpinBox;
class QWidget;
class TfIOPreviews;

class TFormatPage {
public:
    // What a control edits: a field of the record, or (monostate) the page's colour choice.
    using TField = std::variant<std::monostate, uint8_t TIOParamsVals::*, int32_t TIOParamsVals::*,
                                QString TIOParamsVals::*, TIORGB TIOParamsVals::*>;

    TFormatPage(int bit, const char* tab, TColourChoices colours = {});
    virtual ~TFormatPage() = default;

    int Bit() const { return bit_; }
    QString Tab() const { return QLatin1String(tab_); }
    const TColourChoices& Colours() const { return colours_; }

    // The page's controls; their changes read the page into the working copy.
    virtual QWidget* Build(TfIOPreviews& form) = 0;
    // Brings the page's fields of a working copy (a copy of the record) into its
    // controls' lists and ranges, and starts the colour choice at the record's depth
    // as far as the image keeps its colours.
    void Load(TIOParamsVals& work, const TImageColours& image);
    // The working copy into the controls.
    virtual void Show(TfIOPreviews& form);
    // The page's fields and depth from the working copy into a record. The preview
    // writes with exactly what OK stores, so that its size is the saved file's.
    void Write(const TIOParamsVals& work, TIOParamsVals& record) const;
    // The record field a colour panel of the page edits; null for none of its panels.
    TIORGB TIOParamsVals::*PanelColour(const QPushButton* panel) const;
    // The depth the page's settings write.
    virtual TDepth SavedDepth(const TIOParamsVals&) const { return colours_.DepthOf(choice_); }
    // What the image loses at the page's settings; empty when it keeps every colour.
    virtual QString ReductionNote(const TIOParamsVals& work, const TImageColours& image, bool german) const;
    // Why the writer will not do as chosen (`written`: the record with the page's
    // settings); empty when it will.
    virtual QString WriterNote(const TIOParamsVals&, bool) const { return {}; }
    // Whether every coder the writer needs for these parameters is there.
    virtual bool CoderPresent(const TIOParamsVals&) const { return true; }

protected:
    // A control that edits a field: shown, read back and compared by the page. A list
    // edits an index, a check box 0 or 1, a spin box or slider its value, a line edit a
    // text or a number (0 when none is typed), a colour panel a colour. Stored values
    // outside a list, or outside a range that is `clamped`, are brought into it on load.
    void Bind(TfIOPreviews& form, QWidget* control, TField field, bool clamped = true);
    // A control whose changes read the page, bound or not.
    void Watch(TfIOPreviews& form, QWidget* control);
    // Before the controls are read (`sender` changed): false when nothing is to be read.
    virtual bool Follow(TfIOPreviews&, QObject*) { return true; }
    // After the working copy took a change.
    virtual void Followed(TfIOPreviews&, QObject*) {}

    // Controls named as the dialog's stored layout names them.
    static QComboBox* NewList(QWidget* parent, const char* name, const std::vector<const char*>& items);
    static QSpinBox* NewSpin(QWidget* parent, const char* name, int max);
    template <class TControl> static TControl* New(QWidget* parent, const char* name)
    {
        auto* control = new TControl(parent);
        control->setObjectName(QLatin1String(name));
        return control;
    }
    // A control in a row of a grid, captioned by a row of the label table in `column`.
    static void Row(TfIOPreviews& form, QGridLayout* grid, int row, int label, QWidget* control, int column = 0,
                    int span = 1);
    // A typed number, or `fallback` when the text is none.
    static int NumberOr(const QLineEdit* edit, int fallback);

    int choice_;

private:
    struct TBinding {
        QWidget* control;
        TField field;
        bool clamped;
    };
    int number(const TIOParamsVals& work, const TField& field) const;
    void setNumber(TIOParamsVals& work, const TField& field, int value);
    bool read(TfIOPreviews& form, const TBinding& b);
    void change(TfIOPreviews& form, QObject* sender);

    int bit_;
    const char* tab_;
    TColourChoices colours_;
    std::vector<TBinding> bindings_;
};

// A page of a compression list (uncompressed, RLE) and a colour list, as BMP and PCX
// have: the two lists are the dialog's `compression` and `colours`; the first edits the
// record's `compressed`.
class TCompressionColoursPage : public TFormatPage {
public:
    struct TFields {
        const char* compressionName;
        const char* coloursName;
        std::vector<const char*> colourItems;
        QComboBox* TfIOPreviews::*compression;
        QComboBox* TfIOPreviews::*colours;
        uint8_t TIOParamsVals::*compressed;
    };
    TCompressionColoursPage(int bit, const char* tab, TColourChoices colours, const TFields& fields)
        : TFormatPage(bit, tab, colours), f_(fields)
    {}

    QWidget* Build(TfIOPreviews& form) override;

private:
    TFields f_;
};

// Every page, in tab order.
std::vector<std::unique_ptr<TFormatPage>> NewFormatPages();
// Whether the TIFF page starts an image at B/W.
bool TiffStartsBlackAndWhite(const TIOParamsVals& record, const TBitmap& bitmap);
