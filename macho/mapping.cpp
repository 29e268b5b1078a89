#include "mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bytes.h"
#include "format.h"

namespace macho {
namespace {

// arm64 Mach-O segments are laid out on 16 KiB pages.
constexpr uint64_t segmentAlignment = 16384;

int protectionOf(uint32_t machO) {
    int p = PROT_NONE;
    if (machO & format::protectRead) p |= PROT_READ;
    if (machO & format::protectWrite) p |= PROT_WRITE;
    if (machO & format::protectExecute) p |= PROT_EXEC;
    return p;
}

}  // namespace

Mapping::Mapping(const Image& image, std::span<const uint8_t> file)
    : lowest_(image.lowestAddress()), size_(image.highestAddress() - image.lowestAddress()) {
    uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    if (segmentAlignment % page) throw LoadError("pages larger than 16 KiB are not handled");
    if (lowest_ % segmentAlignment) throw LoadError("segments are not on 16 KiB pages");
    reservationSize_ = size_ + 2 * segmentAlignment;  // room to align, and to round the last segment up
    reservation_ = mmap(nullptr, reservationSize_, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reservation_ == MAP_FAILED) {
        reservation_ = nullptr;
        throw LoadError(std::string("cannot reserve memory: ") + std::strerror(errno));
    }
    uint64_t start = reinterpret_cast<uint64_t>(reservation_);
    base_ = (start + segmentAlignment - 1) / segmentAlignment * segmentAlignment;

    for (const SegmentInfo& segment : image.segments) {
        if (segment.vmAddress % segmentAlignment) {
            throw LoadError("segment " + segment.name + " is not on a 16 KiB page");
        }
        std::span<uint8_t> target = at(segment.vmAddress, segment.vmSize);
        std::memcpy(target.data(), file.data() + segment.fileOffset, segment.fileSize);
        for (const SectionInfo& section : segment.sections) {
            if (section.type == format::section::zeroFill ||
                section.type == format::section::gigabyteZeroFill) {
                std::span<uint8_t> zeros = at(section.address, section.size);
                std::memset(zeros.data(), 0, zeros.size());
            }
        }
    }
}

Mapping::~Mapping() {
    if (reservation_) munmap(reservation_, reservationSize_);
}

std::span<uint8_t> Mapping::at(uint64_t address, uint64_t size) const {
    if (address < lowest_ || address - lowest_ > size_ || size_ - (address - lowest_) < size) {
        throw LoadError("an address outside the image");
    }
    return {reinterpret_cast<uint8_t*>(base_ + (address - lowest_)), size};
}

uint64_t& Mapping::pointerAt(uint64_t address) const {
    return *reinterpret_cast<uint64_t*>(at(address, sizeof(uint64_t)).data());
}

void Mapping::protect(const Image& image) {
    for (const SegmentInfo& segment : image.segments) {
        if (!segment.vmSize) continue;
        uint64_t size = (segment.vmSize + segmentAlignment - 1) / segmentAlignment * segmentAlignment;
        if (mprotect(at(segment.vmAddress, 0).data(), size, protectionOf(segment.protection)) != 0) {
            throw LoadError("cannot protect segment " + segment.name + ": " + std::strerror(errno));
        }
    }
}

}  // namespace macho
