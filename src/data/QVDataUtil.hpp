#pragma once
// A read-only item table: the rows of a packed resource of 144-byte records (see ItemRecord), in
// resource order. T is a record type derived from ItemRecord.
//
// A table whose resource is missing or shorter than one record stays empty, with a log line:
// every lookup then yields nothing instead of failing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.hpp"
#include "src/data/ItemRecord.hpp"
#include "src/framework/UtilPrefab.hpp"

template <class T>
class QVDataUtil {
    static_assert(std::is_base_of_v<ItemRecord, T>, "table rows are ItemRecords");

public:
    static constexpr size_t RECORD_SIZE = ItemRecord::RECORD_SIZE;

    std::vector<T> m_list;

    // Reads the table at a resource path ("data/ball"), replacing any rows read before.
    void MakeTableDB(const std::string& path)
    {
        ClearDB();
        QVGetDataTable(path, m_list);
    }

    void ClearDB() { m_list.clear(); }

    // Row i by position; nothing outside the rows.
    const T* GetData(int i) const
    {
        if (i < 0 || static_cast<size_t>(i) >= m_list.size()) return nullptr;
        return &m_list[static_cast<size_t>(i)];
    }

    // The record at byte offset index * RECORD_SIZE; nothing when raw is shorter than one record
    // or the record would reach past its end.
    static std::optional<T> GetData(std::span<const uint8_t> raw, int index)
    {
        if (raw.size() < RECORD_SIZE || index < 0) return std::nullopt;
        size_t offset = static_cast<size_t>(index) * RECORD_SIZE;
        if (offset + RECORD_SIZE > raw.size()) return std::nullopt;
        return DecodeAt(raw, offset);
    }

    // Record `index` of the resource at path into data; data is returned unchanged when the
    // resource or the record is missing.
    static T QVGetData(const std::string& path, T& data, int index)
    {
        std::optional<std::vector<uint8_t>> raw = LoadRaw(path);
        if (!raw) return data;
        std::optional<T> record = GetData(*raw, index);
        if (!record) {
            zb::Log::Warning("[QVDataUtil] " + path + " has no record " + std::to_string(index));
            return data;
        }
        data = *record;
        return data;
    }

    // Appends every whole record of raw to list; false (list untouched) when raw is shorter than
    // one record. Bytes past the last whole record are ignored.
    static bool GetDataTable(std::span<const uint8_t> raw, std::vector<T>& list)
    {
        if (raw.size() < RECORD_SIZE) return false;
        const size_t count = raw.size() / RECORD_SIZE;
        for (size_t k = 0; k < count; ++k) list.push_back(DecodeAt(raw, k * RECORD_SIZE));
        return true;
    }

    static bool QVGetDataTable(const std::string& path, std::vector<T>& list)
    {
        std::optional<std::vector<uint8_t>> raw = LoadRaw(path);
        if (!raw) return false;
        if (!GetDataTable(*raw, list)) {
            zb::Log::Error("[QVDataUtil] item table " + path + " is " + std::to_string(raw->size()) +
                           " bytes, shorter than one record; the table is empty");
            return false;
        }
        return true;
    }

    int Size() const { return static_cast<int>(m_list.size()); }

private:
    static T DecodeAt(std::span<const uint8_t> raw, size_t offset)
    {
        T record;
        static_cast<ItemRecord&>(record) = ItemRecord::Decode(raw.data() + offset);
        return record;
    }

    static std::optional<std::vector<uint8_t>> LoadRaw(const std::string& path)
    {
        std::optional<zb::TextAsset> asset = UtilPrefab::LoadTextAsset(path);
        if (!asset) {
            zb::Log::Error("[QVDataUtil] item table " + path + " is missing; the table is empty");
            return std::nullopt;
        }
        return std::move(asset->bytes);
    }
};
