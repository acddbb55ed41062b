/*
 * Builds the records of the project tree, links them into a list reached from a head, unlinks and
 * deletes them, and makes copies cut loose from every list. Append walks from head to the last
 * record and refuses a record it meets on the way. RemoveNode first looks for the record behind
 * head and only then patches its neighbours. DetachedCopy copies every field, the four page
 * templates included.
 */
#include "quelvar/engine/ProjectRecord.h"

#include "quelvar/engine/BuiltInHtmlTemplates.h"

// A new record already holds the built-in sitemap pages of styles 1 to 4.
CMyObject::CMyObject()
    : HtmlTemplate1(BuiltInHtmlTemplate(1)), HtmlTemplate2(BuiltInHtmlTemplate(2)), HtmlTemplate3(BuiltInHtmlTemplate(3)), HtmlTemplate4(BuiltInHtmlTemplate(4))
{
}

CMyObject::~CMyObject() = default;

CMyObject* CMyObject::Append(CMyObject* head, CMyObject* record)
{
    if (!head || !record)
        return nullptr;
    CMyObject* last = head;
    for (;;) {
        if (last == record)
            return nullptr;
        if (!last->Next)
            break;
        last = last->Next;
    }
    // The record becomes the last one; its Next is cleared even if it carried one.
    last->Next = record;
    record->Prev = last;
    record->Next = nullptr;
    return record;
}

int CMyObject::RemoveNode(CMyObject* head, CMyObject* record)
{
    if (!head || !record || record == head)
        return 0;
    // Only a record reached from this head is unlinked: following a stray record's links
    // would patch another list (or none).
    CMyObject* node = head->Next;
    while (node && node != record)
        node = node->Next;
    if (!node)
        return 0;
    // The record was found behind head, so it has a predecessor to patch.
    record->Prev->Next = record->Next;
    if (record->Next)
        record->Next->Prev = record->Prev;
    delete record;
    return 1;
}

std::unique_ptr<CMyObject> CMyObject::DetachedCopy() const
{
    // make_unique could not reach the private copy constructor, so the copy is made with new here.
    std::unique_ptr<CMyObject> copy(new CMyObject(*this));
    copy->FirstChild = copy->NextSibling = copy->Parent = copy->Prev = copy->Next = nullptr;
    copy->TreeItem = nullptr;
    return copy;
}
