#include "ide/options/propertieschooser.h"

#include <QVBoxLayout>

#include "core/qt/property.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/options/smallwidgets.h"

PropertiesChooserDialog::PropertiesChooserDialog(QWidget* parent, PropertyValueList* list) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    box->setSpacing(5);
    auto* label = new VarnelLabel(this);
    label->setText(tr("&Property values:"));
    view = new PropertyListView(this);
    label->setBuddy(view);
    text = new VarnelLabel(this);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setFixedHeight(50);
    text->setTextFormat(Qt::RichText);
    text->setScaledContents(false);
    text->setWordWrap(true);
    text->setFrameStyle(QFrame::Box | QFrame::Plain);
    text->setFocusProxy(view);
    box->addWidget(label);
    box->addWidget(view);
    box->addWidget(text);
    connect(view, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged), this,
            &PropertiesChooserDialog::propertySelected);
    view->setPropertiesGrouped(list, nullptr);
    propertySelected(view->currentItem());
}

void PropertiesChooserDialog::propertySelected(QTreeWidgetItem* row)
{
    if (row && row->type() == PropertyListViewItem::kType) {
        const PropertyClass* def = static_cast<PropertyListViewItem*>(row)->propertyValue()->definition();
        text->setText(QStringLiteral("<b>") + def->name().toHtmlEscaped() + QStringLiteral("</b><p>") +
                      def->description().toHtmlEscaped());
    } else {
        text->setText(QStringLiteral("<b>(No Property)</b>"));
    }
}
