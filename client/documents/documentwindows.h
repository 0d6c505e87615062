#pragma once

#include "client/catalogue/windowkind.h"
#include "client/shell/windowregistry.h"

class QWidget;

namespace documents {

class TfrmComDj;

// A new document form of a kind (its class's subclass); null for a kind without a form yet.
TfrmComDj *createDocumentForm(const catalogue::WindowKind &kind, QWidget *parent = nullptr);
bool createDocumentFormAvailable(const catalogue::WindowKind &kind);
// The document form of a register's kind, opened on a new document ("A") in the register's mode.
bool openNewDocument(const catalogue::WindowKind &registerKind, QWidget *parent);

// Registers the document forms.
void registerWindows(shell::WindowRegistry &registry);

} // namespace documents
